// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/widgets/handbookwindow.h"
#include "support/windowfixture.h"

#include <QFile>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QToolButton>

namespace {

// Hidden windows are listed too, since topLevelWidgets() returns widgets whether shown or not. A
// handbook that was closed but not deleted therefore still counts, which the tests on reopening
// rely on.
QList<HandbookWindow *> handbookWindows()
{
    QList<HandbookWindow *> found;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *handbook = qobject_cast<HandbookWindow *>(widget))
            found << handbook;
    }
    return found;
}

// The first heading of the handbook as it is written.
QString writtenTitle()
{
    // BRENNWERK_HANDBOOK_SOURCE has to be a macro that expands to a string literal, as
    // QStringLiteral takes nothing else. If the file can't be opened the result is empty, and the
    // caller checks for that.
    QFile file(QStringLiteral(BRENNWERK_HANDBOOK_SOURCE));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        // The blank after the single hash keeps deeper headings out: "# Title" gives "Title",
        // while "## Part" doesn't match. Lines ahead of the first heading, such as a comment, are
        // passed over.
        if (line.startsWith(QLatin1String("# ")))
            return line.mid(2);
    }
    return {};
}

QImage picture(const QVariant &resource)
{
    // A resource may come as an image or as the raw bytes of an image file. Bytes always go to
    // fromData(), whatever QVariant says about converting them. Bytes that can't be decoded give a
    // null image, which is what the caller tests for.
    return resource.canConvert<QImage>() && resource.userType() != QMetaType::QByteArray
        ? resource.value<QImage>()
        : QImage::fromData(resource.toByteArray());
}

// Each stretch of text of the document with the format it is shown in.
template <typename Visit>
void forEachFragment(const QTextDocument &document, Visit visit)
{
    // Visits run in document order, so the last item a visitor collects is the last in the text. A
    // fragment is a run of characters sharing one format; a block without text has none and is not
    // visited.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto piece = block.begin(); !piece.atEnd(); ++piece)
            visit(block, piece.fragment());
    }
}

void pressF1(TForm1 &window)
{
    // The handbook may hold the focus from an earlier F1, so the program's window is made active
    // again before the key is sent. A failed check here leaves only this helper, and the calling
    // test carries on.
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_F1);
}

} // namespace

// The handbook as a user at the board meets it: F1 on the program's window.
class TestHandbook : public QObject {
    Q_OBJECT
private slots:
    // One window, showing the handbook from its title on, without the file's
    // licence comment, with every picture and with its contents list leading
    // to the headings.
    void f1ShowsTheHandbook()
    {
        WindowFixture fixture;
        fixture.rememberPort(0);
        fixture.start();
        // Starting the program creates no handbook, so the one counted below comes from the key
        // press.
        QVERIFY(handbookWindows().isEmpty());
        pressF1(fixture.window());
        QCOMPARE(handbookWindows().size(), 1);
        HandbookWindow *handbook = handbookWindows().constFirst();
        QVERIFY(QTest::qWaitForWindowExposed(handbook));
        auto *browser = handbook->findChild<QTextBrowser *>(QStringLiteral("HandbuchText"));
        QVERIFY(browser);
        const QTextDocument &document = *browser->document();

        const QString title = writtenTitle();
        QVERIFY(!title.isEmpty());
        QCOMPARE(document.firstBlock().text(), title);
        QCOMPARE(document.firstBlock().blockFormat().headingLevel(), 1);
        QVERIFY(!document.toPlainText().contains(QLatin1String("SPDX")));

        QStringList pictures;
        QHash<QString, QTextBlock> anchors;
        QList<QTextFragment> links;
        // One pass gathers picture names, anchor targets and links within the document. If an
        // anchor name occurs twice, the later block replaces the earlier one in the hash.
        forEachFragment(document, [&](const QTextBlock &block, const QTextFragment &fragment) {
            const QTextCharFormat format = fragment.charFormat();
            if (format.isImageFormat())
                pictures << format.toImageFormat().name();
            for (const QString &name : format.anchorNames())
                anchors.insert(name, block);
            if (format.anchorHref().startsWith(QLatin1Char('#')))
                links << fragment;
        });
        QVERIFY(pictures.size() >= 4);
        for (const QString &name : pictures)
            QVERIFY2(!picture(document.resource(QTextDocument::ImageResource, QUrl(name))).isNull(), qPrintable(name));
        QVERIFY(!links.isEmpty());
        // An anchor is stored without the hash sign that its link carries, so "#abc" is looked up
        // as "abc".
        for (const QTextFragment &link : links)
            QVERIFY2(anchors.contains(link.charFormat().anchorHref().mid(1)),
                     qPrintable(link.charFormat().anchorHref()));

        // The contents list's last entry, clicked, brings its heading to the top.
        const QTextFragment last = links.constLast();
        QTextCursor linkText(browser->document());
        // The middle of the link's text is used so that the click lands inside it: a link of 9
        // characters is hit at offset 4.
        linkText.setPosition(last.position() + last.length() / 2);
        // cursorRect() counts in viewport coordinates, so the click goes to the viewport and not
        // to the browser. The link has to be in view without scrolling.
        QTest::mouseClick(browser->viewport(), Qt::LeftButton, {}, browser->cursorRect(linkText).center());
        QTRY_VERIFY(browser->verticalScrollBar()->value() > 0);
        const QTextBlock heading = anchors.value(last.charFormat().anchorHref().mid(1));
        const int top = browser->cursorRect(QTextCursor(heading)).top();
        // The top quarter of the view is accepted as "the top": with a viewport 400 pixels high,
        // the heading may start at 0 to 99.
        QVERIFY2(top >= 0 && top < browser->viewport()->height() / 4, qPrintable(QString::number(top)));
    }

    // F1 again, while the handbook is open or after it was closed, shows the
    // same window.
    void f1AgainShowsTheSameWindow()
    {
        WindowFixture fixture;
        fixture.rememberPort(0);
        fixture.start();
        pressF1(fixture.window());
        QCOMPARE(handbookWindows().size(), 1);
        HandbookWindow *handbook = handbookWindows().constFirst();

        pressF1(fixture.window());
        // Comparing the whole list shows both that no second window was made and that the pointer
        // is still the same one.
        QCOMPARE(handbookWindows(), QList<HandbookWindow *>{handbook});
        QVERIFY(handbook->isVisible());

        // Closing must only hide the window. If it were deleted on closing, the pointer used in
        // the next lines would dangle.
        handbook->close();
        QVERIFY(!handbook->isVisible());
        pressF1(fixture.window());
        QCOMPARE(handbookWindows(), QList<HandbookWindow *>{handbook});
        QVERIFY(handbook->isVisible());
    }

    // F1 opens the handbook at the section of the page shown.
    void f1ShowsThePageSection_data()
    {
        QTest::addColumn<int>("page");
        // Each row is a tab index and is named after it. A further page needs a higher bound here
        // and its own heading in the handbook.
        for (int page = 0; page < 4; ++page)
            QTest::newRow(qPrintable(QString::number(page))) << page;
    }
    void f1ShowsThePageSection()
    {
        QFETCH(int, page);
        WindowFixture fixture;
        fixture.rememberPort(0);
        fixture.start();
        auto *pages = fixture.control<QTabWidget>("PageControl1");
        pages->setCurrentIndex(page);
        pressF1(fixture.window());
        HandbookWindow *handbook = handbookWindows().constFirst();
        QVERIFY(QTest::qWaitForWindowExposed(handbook));
        QTextBrowser *text = browser(handbook);
        // The heading is built from the tab's caption, so a tab "Terminal" needs the heading "Die
        // Seite „Terminal“". Renaming a tab means renaming the handbook's heading as well.
        const QString heading = QStringLiteral("Die Seite „%1“").arg(pages->tabText(page));
        QTRY_COMPARE(topHeading(text), heading);
    }

    // Back and forward by the buttons and by Alt+Left, Alt+Right; Esc closes.
    void backForwardAndEsc()
    {
        WindowFixture fixture;
        fixture.rememberPort(0);
        fixture.start();
        fixture.control<QTabWidget>("PageControl1")->setCurrentIndex(1);
        pressF1(fixture.window());
        HandbookWindow *handbook = handbookWindows().constFirst();
        QVERIFY(QTest::qWaitForWindowExposed(handbook));
        QTextBrowser *text = browser(handbook);
        auto *back = handbook->findChild<QToolButton *>("ZurueckBtn");
        auto *forward = handbook->findChild<QToolButton *>("VorBtn");
        // Opening at a page's section must leave no step in the history, or Back would already be
        // enabled here.
        QVERIFY(!back->isEnabled() && !forward->isEnabled());
        QTRY_COMPARE(topHeading(text), QString("Die Seite „Terminal“"));

        // The link to the export's section within the terminal's.
        text->setSource(QUrl("#empfangene-werte-speichern"));
        QTRY_COMPARE(topHeading(text), QString("Empfangene Werte speichern"));
        QVERIFY(back->isEnabled());
        back->click();
        QTRY_COMPARE(topHeading(text), QString("Die Seite „Terminal“"));
        QVERIFY(forward->isEnabled());
        // The key presses below are meant for the handbook, so it has to be the active window
        // first.
        handbook->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(handbook));
        QTest::keyClick(handbook, Qt::Key_Right, Qt::AltModifier);
        QTRY_COMPARE(topHeading(text), QString("Empfangene Werte speichern"));
        QTest::keyClick(handbook, Qt::Key_Left, Qt::AltModifier);
        QTRY_COMPARE(topHeading(text), QString("Die Seite „Terminal“"));

        QTest::keyClick(handbook, Qt::Key_Escape);
        QVERIFY(!handbook->isVisible());
    }

    // Ctrl+F finds a word, again and again, and says when it is not there.
    void ctrlFFinds()
    {
        WindowFixture fixture;
        fixture.rememberPort(0);
        fixture.start();
        pressF1(fixture.window());
        HandbookWindow *handbook = handbookWindows().constFirst();
        handbook->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(handbook));
        QTest::keyClick(handbook, Qt::Key_F, Qt::ControlModifier);
        auto *search = handbook->findChild<QLineEdit *>("SuchenEdit");
        QVERIFY(search->hasFocus());
        QTextBrowser *text = browser(handbook);
        // Return is not pressed before the next check, so the search has to follow the typing.
        QTest::keyClicks(search, "Taktfinder");
        QCOMPARE(text->textCursor().selectedText(), QString("Taktfinder"));
        const int first = text->textCursor().position();
        QTest::keyClick(search, Qt::Key_Return);
        QCOMPARE(text->textCursor().selectedText(), QString("Taktfinder"));
        // A position further down means the next occurrence was selected, so the handbook must
        // contain the word at least twice.
        QVERIFY(text->textCursor().position() > first);
        QVERIFY(!handbook->findChild<QLabel *>("NichtGefunden")->isVisible());
        search->clear();
        // This word must stay absent from the handbook, otherwise the label would not show.
        QTest::keyClicks(search, "Quaxelwort");
        QVERIFY(handbook->findChild<QLabel *>("NichtGefunden")->isVisible());
    }

    // Its size is kept, with the window's, from one start to the next.
    void remembersItsSize()
    {
        WindowFixture fixture;
        fixture.rememberPort(0);
        fixture.start();
        pressF1(fixture.window());
        HandbookWindow *handbook = handbookWindows().constFirst();
        QVERIFY(QTest::qWaitForWindowExposed(handbook));
        handbook->resize(610, 470);
        QTRY_COMPARE(handbook->size(), QSize(610, 470));
        fixture.window().close();
        // The window is closed and destroyed before the second start, so the size has to come from
        // what was stored and not from a living window.
        fixture.destroyWindow();
        fixture.start();
        pressF1(fixture.window());
        QList<HandbookWindow *> shown;
        // A hidden handbook left over from the first start would be listed as well, so only
        // visible ones are counted.
        for (HandbookWindow *one : handbookWindows()) {
            if (one->isVisible())
                shown << one;
        }
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.constFirst()->size(), QSize(610, 470));
    }

private:
    static QTextBrowser *browser(HandbookWindow *handbook)
    {
        return handbook->findChild<QTextBrowser *>(QStringLiteral("HandbuchText"));
    }
    // The heading at the top of the view.
    static QString topHeading(QTextBrowser *text)
    {
        // The point lies slightly inside the viewport's corner, and the search goes down from the
        // block found there.
        const QTextCursor top = text->cursorForPosition(QPoint(4, 4));
        for (QTextBlock block = top.block(); block.isValid(); block = block.next()) {
            if (block.blockFormat().headingLevel() > 0)
                return block.text();
            // This is tested after the heading check, so a heading directly below a block that
            // starts within the top quarter still counts. With a height of 400, a paragraph at 90
            // lets a heading at 130 be found, while a paragraph at 110 ends the search with an
            // empty result.
            if (text->cursorRect(QTextCursor(block)).top() > text->viewport()->height() / 4)
                break;
        }
        return {};
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so its moc output has to be included after
// it.
QTEST_MAIN(TestHandbook)
#include "test_handbook.moc"
