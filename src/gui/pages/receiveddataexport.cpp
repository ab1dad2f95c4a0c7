// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/pages/receiveddataexport.h"

#include "core/values/intconv.h"
#include "gui/common/messages.h"
#include "gui/line/linestate.h"
#include "gui/pages/exportdialog.h"
#include "gui/pages/terminalpage.h"

#include <QInputDialog>
#include <QPushButton>

// Exports the bytes the terminal page has received as a table file when the button is clicked.
// SpeichernBtnClick asks for a column count, checks it and the amount of data, lays the values out
// in m_StringGrid2 and only then asks for the file, so the table must be filled before
// schreibe_Tabelle runs. Each early return leaves without the success message.
ReceivedDataExport::ReceivedDataExport(QPushButton *SpeichernBtn, const TerminalPage &terminal,
                                       const LineState &lineState, QWidget *window)
    : QObject(window)
    , m_terminal(terminal)
    , m_lineState(lineState)
    , m_window(window)
{
    messages::connectGuarded(SpeichernBtn, &QPushButton::clicked, this, &ReceivedDataExport::SpeichernBtnClick, window);
}

void ReceivedDataExport::clear_Tabelle()
{
    brennwerk::clear_Tabelle(m_StringGrid2);
}

void ReceivedDataExport::SpeichernBtnClick()
{
    const std::vector<std::uint8_t> &liste = m_terminal.empfangsListe();
    try {
        const QString columns = askColumnCount();
        // Closed while the question was open: nothing opens over the closed window.
        if (m_lineState.activity() == LineState::Activity::Closed)
            return;
        m_spaltenzahl = brennwerk::strToInt(columns.toStdString());
        if (m_spaltenzahl <= 0) {
            messages::plain(m_window, QStringLiteral("Spaltenzahl muss positiv sein!"));
            return;
        }
        // Refused here, before anything is laid out or written, so no values are lost.
        const brennwerk::ExportChoice choice = brennwerk::exportChoice(liste.size(), m_spaltenzahl);
        // A message alone does not stop the export: it is shown, and the export goes on with the
        // formats left. Only an empty format list ends it.
        if (!choice.message.empty())
            messages::plain(m_window, QString::fromStdString(choice.message));
        if (choice.formats.empty())
            return;
        mache_Tabelle(liste);
        const auto [fileName, format] = askExportFile(m_window, QStringLiteral("Empfangene Daten speichern"),
                                                      QStringLiteral("SaveDialog1"), choice.formats);
        if (fileName.isEmpty())
            return;
        // The init captures give the structured bindings names of their own, as C++17 does not let
        // a lambda capture them directly.
        if (!writeExportFile(m_window, fileName,
                             [this, &file = fileName, &as = format] { schreibe_Tabelle(m_StringGrid2, file, as); }))
            return;
        messages::plain(m_window, QStringLiteral("Empfangene Daten gesichert"));
    } catch (const brennwerk::ExportLimitError &error) {
        // Must stand before the general handler, as the first matching one runs and this one shows
        // the error's own text.
        messages::plain(m_window, QString::fromStdString(error.what()));
    } catch (const std::exception &) {
        messages::plain(m_window, QStringLiteral("Fehler beim Export"));
    }
}

// Cancelling does not stop the export: it yields the preset, so typing 8 and pressing "Abbrechen"
// still gives 3 columns. The text is returned unchecked; the caller converts it and tests its
// range.
QString ReceivedDataExport::askColumnCount()
{
    const QString preset = QStringLiteral("3");
    QInputDialog box(m_window);
    box.setWindowTitle(QStringLiteral("Spaltenzahl der Tabelle"));
    box.setLabelText(QStringLiteral("Ganze Zahl"));
    box.setInputMode(QInputDialog::TextInput);
    box.setTextValue(preset);
    box.setOkButtonText(QStringLiteral("OK"));
    box.setCancelButtonText(QStringLiteral("Abbrechen"));
    return box.exec() == QDialog::Accepted ? box.textValue() : preset;
}

// Needs m_spaltenzahl already checked as positive.
void ReceivedDataExport::mache_Tabelle(const std::vector<std::uint8_t> &liste)
{
    std::vector<std::string> values;
    values.reserve(liste.size());
    // to_string takes the byte as an int, so 65 becomes the text "65", not "A", whatever form the
    // terminal shows.
    for (const std::uint8_t value : liste)
        values.push_back(std::to_string(value));
    brennwerk::mache_Tabelle(values, m_spaltenzahl, m_StringGrid2);
}

void ReceivedDataExport::schreibe_Tabelle(const brennwerk::ExportTable &table, const QString &fileName,
                                          brennwerk::ExportFormat format)
{
    brennwerk::schreibe_Tabelle(table, fileName.toStdString(), format);
}
