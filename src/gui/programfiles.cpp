/*
 * Keeps the port settings in an INI file in the folder BRENNWERK_HOME names, or beside the
 * executable; each call builds its own QSettings through path(), so nothing is held between calls.
 */
#include "programfiles.h"

#include "intconv.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>

namespace programfiles {

namespace {

const QString settingsFile = QStringLiteral("brennwerk.ini");

// A list-valued or missing entry reads as empty text.
QString textOf(const QVariant &value)
{
    return value.typeId() == QMetaType::QStringList ? QString() : value.toString();
}

} // namespace

QString folder()
{
    QString home = qEnvironmentVariable("BRENNWERK_HOME");
    // A variable that is set but empty counts as unset.
    if (home.isEmpty())
        home = QCoreApplication::applicationDirPath();
    return QDir(home).absolutePath() + QLatin1Char('/');
}

QString path(const QString &fileName)
{
    return folder() + fileName;
}

int readPortNr()
{
    const QSettings settings(path(settingsFile), QSettings::IniFormat);
    return brennwerk::strToIntDef(textOf(settings.value("Einstellungen/com")).toStdString(), 1);
}

void writePortNr(int portNr)
{
    QSettings settings(path(settingsFile), QSettings::IniFormat);
    settings.setValue("Einstellungen/com", portNr);
    // Writes the value out before the function returns.
    settings.sync();
}

std::string portDevice(int port)
{
    // Port 3 reads the key COM3; without an entry the result is an empty string.
    const QSettings settings(path(settingsFile), QSettings::IniFormat);
    return textOf(settings.value(QStringLiteral("Schnittstellen/COM%1").arg(port))).toStdString();
}

} // namespace programfiles
