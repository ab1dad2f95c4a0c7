// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/export/exporttable.h"

#include <QObject>
#include <QString>
#include <cstdint>
#include <vector>

class LineState;
class QPushButton;
class QWidget;
class TerminalPage;

// "Speichern" on the page "Terminal": the values the receive runs took,
// laid out in the column count asked for in the never-shown table
// StringGrid2 and written as the file dialog chooses.
class ReceivedDataExport : public QObject {
    Q_OBJECT
public:
    // terminal: whose values; window: the parent of the boxes and dialogs.
    ReceivedDataExport(QPushButton *SpeichernBtn, const TerminalPage &terminal, const LineState &lineState,
                       QWidget *window);

    // The column count of the last export.
    int spaltenzahl() const { return m_spaltenzahl; }

    void SpeichernBtnClick();
    // Empties StringGrid2, as "Löschen" does.
    void clear_Tabelle();

private:
    QString askColumnCount();
    void mache_Tabelle(const std::vector<std::uint8_t> &liste);
    void schreibe_Tabelle(const brennwerk::ExportTable &table, const QString &fileName, brennwerk::ExportFormat format);

    const TerminalPage &m_terminal;
    const LineState &m_lineState;
    QWidget *m_window;
    int m_spaltenzahl = 0;
    brennwerk::ExportTable m_StringGrid2;
};
