// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/widgets/handbookwindow.h"

#include <QFile>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScreen>
#include <QShortcut>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QToolButton>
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
    m_browser = browser;
    browser->setObjectName(QStringLiteral("HandbuchText"));
    browser->setOpenExternalLinks(true);

    m_back = new QToolButton(this);
    m_back->setObjectName(QStringLiteral("ZurueckBtn"));
    m_back->setText(QStringLiteral("◀ Zurück"));
    m_back->setToolTip(QStringLiteral("Zurück (Alt+Links)"));
    m_back->setEnabled(false);
    m_forward = new QToolButton(this);
    m_forward->setObjectName(QStringLiteral("VorBtn"));
    m_forward->setText(QStringLiteral("Vor ▶"));
    m_forward->setToolTip(QStringLiteral("Vor (Alt+Rechts)"));
    m_forward->setEnabled(false);
    auto *searchLabel = new QLabel(QStringLiteral("Suchen:"), this);
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("SuchenEdit"));
    m_search->setAccessibleName(QStringLiteral("Suchen"));
    m_search->setToolTip(QStringLiteral("Strg+F; Enter findet die nächste Stelle, Umschalt+Enter die vorige"));
    m_search->setClearButtonEnabled(true);
    searchLabel->setBuddy(m_search);
    m_notFound = new QLabel(QStringLiteral("nicht gefunden"), this);
    m_notFound->setObjectName(QStringLiteral("NichtGefunden"));
    m_notFound->hide();

    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(6, 4, 6, 4);
    bar->addWidget(m_back);
    bar->addWidget(m_forward);
    bar->addStretch(1);
    bar->addWidget(m_notFound);
    bar->addWidget(searchLabel);
    bar->addWidget(m_search);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(bar);
    layout->addWidget(browser);

    connect(m_back, &QToolButton::clicked, browser, &QTextBrowser::backward);
    connect(m_forward, &QToolButton::clicked, browser, &QTextBrowser::forward);
    connect(browser, &QTextBrowser::backwardAvailable, m_back, &QToolButton::setEnabled);
    connect(browser, &QTextBrowser::forwardAvailable, m_forward, &QToolButton::setEnabled);
    // Wherever the focus is in the window.
    connect(new QShortcut(QKeySequence::Back, this), &QShortcut::activated, browser, &QTextBrowser::backward);
    connect(new QShortcut(QKeySequence::Forward, this), &QShortcut::activated, browser, &QTextBrowser::forward);
    connect(new QShortcut(QKeySequence::Find, this), &QShortcut::activated, this, [this] {
        m_search->setFocus(Qt::ShortcutFocusReason);
        m_search->selectAll();
    });
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, &QWidget::close);
    connect(m_search, &QLineEdit::returnPressed, this,
            [this] { find(QGuiApplication::keyboardModifiers() & Qt::ShiftModifier); });
    connect(m_search, &QLineEdit::textEdited, this, [this] {
        // The first place from the top, as the word grows.
        QTextCursor top(m_browser->document());
        m_browser->setTextCursor(top);
        find(false);
    });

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

void HandbookWindow::showSection(const QString &heading)
{
    const QUrl section(QLatin1Char('#') + headingAnchor(heading));
    // Where it is already, no new place to go back from.
    if (m_browser->source() == section)
        m_browser->scrollToAnchor(section.fragment());
    else
        m_browser->setSource(section);
}

void HandbookWindow::find(bool backwards)
{
    const QString word = m_search->text();
    if (word.isEmpty()) {
        m_notFound->hide();
        return;
    }
    const QTextDocument::FindFlags flags = backwards ? QTextDocument::FindBackward : QTextDocument::FindFlags();
    bool found = m_browser->find(word, flags);
    if (!found) {
        QTextCursor from(m_browser->document());
        if (backwards)
            from.movePosition(QTextCursor::End);
        m_browser->setTextCursor(from);
        found = m_browser->find(word, flags);
    }
    m_notFound->setVisible(!found);
}
