// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/common/germantranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

void speakGerman(QCoreApplication &application)
{
    // The application owns the translator, which must live as long as it is installed. If the file
    // is not found, Qt keeps its built-in texts.
    auto *translator = new QTranslator(&application);
    if (translator->load(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
}
