// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/plot/plotview.h"
#include "gui/widgets/com.h"
#include "support/windowtestbase.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

const QSize leastSize(740, 395);

} // namespace

// The window as it grows: from the size it always had, its views taking the
// room, its place kept from one start to the next.
class TestWindowLayout : public WindowTestBase {
    Q_OBJECT
private slots:
    void init() override
    {
        WindowTestBase::init();
        m_fixture->rememberPort(0);
    }

    // The first size is the least; every control stands where it always
    // stood, the port's panel at the top right corner.
    void leastAndFirstSize()
    {
        start();
        QCOMPARE(window().size(), leastSize);
        QCOMPARE(window().minimumSize(), leastSize);
        QVERIFY(window().maximumWidth() > 4000 && window().maximumHeight() > 4000);
        QVERIFY(window().windowFlags() & Qt::WindowMaximizeButtonHint);
        QCOMPARE(com()->geometry(), QRect(657, 19, 81, 27));
        QCOMPARE(control("ComboBox1")->geometry(), QRect(556, 20, 97, 26));
        // They take the clicks, not the tab bar beneath them.
        for (const QString &name : {QStringLiteral("ComboBox1"), QStringLiteral("Com")}) {
            QWidget *clicked = window().childAt(control(name)->geometry().center());
            QVERIFY2(clicked == control(name) || control(name)->isAncestorOf(clicked), qPrintable(name));
        }
        pages()->setCurrentIndex(1);
        QCOMPARE(control("SendeTextBtn")->size(), QSize(81, 25));
        QCOMPARE(control("SendeTextEdit")->width(), 561);
        QCOMPARE(control("Memo2")->width(), 601);
        pages()->setCurrentIndex(0);
        QCOMPARE(control("Memo1")->width(), 385);
        QCOMPARE(control("StringGrid1")->width(), 186);
    }

    // Larger, the table, the views and the plot take the room; the buttons
    // keep their size at the edges, the blue line its course between them.
    void viewsTakeTheRoom()
    {
        start();
        QMap<QString, QSize> least;
        const QStringList grow{"Memo1", "StringGrid1", "Memo2", "VerlaufView"};
        for (int page = 0; page < pages()->count(); ++page) {
            pages()->setCurrentIndex(page);
            QTest::qWait(20);
            for (const QString &name : grow)
                least[name] = control(name)->size();
        }
        window().resize(1400, 900);
        for (int page = 0; page < pages()->count(); ++page) {
            pages()->setCurrentIndex(page);
            QTest::qWait(20);
        }
        for (const QString &name : grow)
            QVERIFY2(control(name)->height() >= least[name].height() + 400, qPrintable(name));
        for (const QString &name : QStringList{"Memo1", "Memo2", "VerlaufView"})
            QVERIFY2(control(name)->width() >= least[name].width() + 600, qPrintable(name));
        pages()->setCurrentIndex(1);
        QCOMPARE(control("SendeTextBtn")->size(), QSize(81, 25));
        QCOMPARE(control("SendeTextBtn")->geometry().right(), pages()->currentWidget()->width() - 13);
        QCOMPARE(com()->geometry().right(), window().width() - 3);
        pages()->setCurrentIndex(0);
        const QRect across = control("Shape4")->geometry();
        QCOMPARE(across.right() + 1, control("UebertragenBtn")->x());
        QVERIFY(control("Shape3")->geometry().bottom() >= across.top());
        QCOMPARE(control("Shape1")->geometry().left(), control("OpenhexBtn")->geometry().right() + 1 - 8);
    }

    void maximises()
    {
        start();
        window().showMaximized();
        QTRY_VERIFY(window().isMaximized());
        QTRY_VERIFY(window().width() > leastSize.width() || window().screen()->availableSize() == leastSize);
        // A file handed over brings the window to the front as it is.
        window().ToFront();
        QTRY_VERIFY(window().isMaximized());
    }

    // Size and place kept across starts, and maximised stays maximised.
    void placeRemembered()
    {
        start();
        window().setGeometry(QRect(QPoint(30, 40), QSize(760, 420)));
        const QRect placed = window().geometry();
        window().close();
        QVERIFY(QSettings(m_fixture->settingsPath(), QSettings::IniFormat).contains("Einstellungen/fenster"));
        m_fixture->destroyWindow();
        start();
        QCOMPARE(window().geometry(), placed);
        window().showMaximized();
        QTRY_VERIFY(window().isMaximized());
        window().close();
        m_fixture->destroyWindow();
        start();
        QTRY_VERIFY(window().isMaximized());
    }

    // A window closed on a screen that is gone opens on one that is there.
    void neverOffScreen()
    {
        start();
        window().move(6000, 5000);
        window().close();
        m_fixture->destroyWindow();
        start();
        const QRect screen = window().screen()->availableGeometry();
        QVERIFY2(screen.intersects(window().frameGeometry()),
                 qPrintable(QString("%1,%2").arg(window().x()).arg(window().y())));
        QVERIFY(screen.contains(window().geometry().topLeft()));
    }

    // Each kind of file dialog starts in the user's documents the first
    // time, not in the working folder, then in the folder last used for that
    // kind, also after the next start.
    void dialogsStartInTheirFolder()
    {
        QTemporaryDir home;
        const QByteArray oldHome = qgetenv("HOME");
        qputenv("HOME", home.path().toUtf8());
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        QVERIFY(QDir().mkpath(documents));
        QTemporaryDir working;
        const QString oldWorking = QDir::currentPath();
        QDir::setCurrent(working.path());
        QTemporaryDir hexFolder;
        QTemporaryDir pictureFolder;

        start();
        const QString hexFile = QDir(hexFolder.path()).filePath("leer.hex");
        QFile(hexFile).open(QIODevice::WriteOnly);
        QCOMPARE(dialogFolder("OpenhexBtn", 0, hexFile), QDir(documents).absolutePath());
        QCOMPARE(dialogFolder("BildSpeichernBtn", 3, QDir(pictureFolder.path()).filePath("bild.png")),
                 QDir(documents).absolutePath());
        QCOMPARE(dialogFolder("OpenhexBtn", 0, {}), QDir(hexFolder.path()).absolutePath());
        // Each kind its own: the values saved have not chosen a folder yet.
        QCOMPARE(dialogFolder("WerteSpeichernBtn", 3, {}), QDir(documents).absolutePath());
        window().close();
        m_fixture->destroyWindow();

        start();
        QCOMPARE(dialogFolder("OpenhexBtn", 0, {}), QDir(hexFolder.path()).absolutePath());
        QCOMPARE(dialogFolder("BildSpeichernBtn", 3, {}), QDir(pictureFolder.path()).absolutePath());
        QDir::setCurrent(oldWorking);
        qputenv("HOME", oldHome);
    }

private:
    QTabWidget *pages() const { return control<QTabWidget>("PageControl1"); }

    // The folder the dialog of the button on that page shows when it opens;
    // a file to choose there, else it is cancelled.
    QString dialogFolder(const QString &button, int page, const QString &choose)
    {
        pages()->setCurrentIndex(page);
        QString folder;
        QTimer answering;
        answering.setInterval(5);
        connect(&answering, &QTimer::timeout, [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible() || !folder.isEmpty())
                return;
            folder = QDir(dialog->directory()).absolutePath();
            if (choose.isEmpty()) {
                dialog->reject();
                return;
            }
            dialog->selectFile(choose);
            QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
        });
        answering.start();
        closingMessageBoxes([&] { click(button); });
        answering.stop();
        return folder;
    }
};

QTEST_MAIN(TestWindowLayout)
#include "test_windowlayout.moc"
