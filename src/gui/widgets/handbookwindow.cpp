// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/widgets/handbookwindow.h"

#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QVBoxLayout>

namespace {

// Where qt_add_resources in CMakeLists.txt puts the handbook; its pictures lie beside it.
const QString handbookFolder = QStringLiteral("qrc:/handbuch/");
const QString handbookFile = QStringLiteral(":/handbuch/handbuch.md");

// The licence comment at the top is for the source tree. Qt's Markdown
// reader shows a comment over several lines as text.
QString withoutLeadingComment(QString markdown)
{
    static const QRegularExpression comment(QStringLiteral("\\A\\s*<!--.*?-->\\s*"),
                                            QRegularExpression::DotMatchesEverythingOption);
    return markdown.remove(comment);
}

// The name a link within the handbook gives a heading, as Markdown hosts make
// it: lower case, blanks as hyphens, other punctuation left out.
QString headingAnchor(const QString &heading)
{
    QString anchor;
    for (const QChar c : heading) {
        if (c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_'))
            anchor += c.toLower();
        else if (c == QLatin1Char(' '))
            anchor += QLatin1Char('-');
    }
    return anchor;
}

// Qt's Markdown reader gives headings no anchors; the contents list needs them.
void anchorHeadings(QTextDocument &document)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block.blockFormat().headingLevel() == 0 || block.length() <= 1)
            continue;
        QTextCursor heading(block);
        heading.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        QTextCharFormat anchor;
        anchor.setAnchor(true);
        anchor.setAnchorNames({headingAnchor(block.text().trimmed())});
        heading.mergeCharFormat(anchor);
    }
}

// Qt's Markdown reader sets headings flush on the text before them and
// tables with double lines and no room in their cells; this lays them out
// for reading.
void spaceOut(QTextDocument &document)
{
    document.setDocumentMargin(12);
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const int level = block.blockFormat().headingLevel();
        if (level == 0)
            continue;
        QTextBlockFormat heading = block.blockFormat();
        heading.setTopMargin(level == 1 ? 0 : 24 - 4 * level);
        heading.setBottomMargin(6);
        QTextCursor(block).setBlockFormat(heading);
    }
    for (QTextFrame *frame : document.rootFrame()->childFrames()) {
        auto *table = qobject_cast<QTextTable *>(frame);
        if (!table)
            continue;
        QTextTableFormat format = table->format();
        format.setBorderCollapse(true);
        format.setBorderBrush(Qt::gray);
        format.setCellSpacing(0);
        format.setCellPadding(4);
        table->setFormat(format);
    }
}

} // namespace

HandbookWindow::HandbookWindow(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("Handbuch"));
    setWindowTitle(QStringLiteral("Brennwerk – Handbuch"));
    // Closing the program's window ends the program, with the handbook open or not.
    setAttribute(Qt::WA_QuitOnClose, false);

    auto *browser = new QTextBrowser(this);
    browser->setObjectName(QStringLiteral("HandbuchText"));
    browser->setOpenExternalLinks(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(browser);

    QFile file(handbookFile);
    const QString markdown = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    QTextDocument *document = browser->document();
    document->setBaseUrl(QUrl(handbookFolder));
    browser->setMarkdown(withoutLeadingComment(markdown));
    anchorHeadings(*document);
    spaceOut(*document);

    // Wide enough for the pictures of the window, 740 pixels, with the scroll bar beside them.
    QSize size(840, 760);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size());
    resize(size);
}
