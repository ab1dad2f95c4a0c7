// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/values/plotvalues.h"
#include "core/values/terminalformat.h"
#include "core/values/valuereader.h"

#include <QObject>
#include <QString>
#include <cstddef>
#include <deque>
#include <utility>

class PlotView;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QScrollBar;
class ReceiveJob;
class QWidget;

// The controls of the page "Verlauf", from the window's design: all the page touches.
struct PlotControls {
    PlotView *VerlaufView;
    QScrollBar *VerlaufBar;
    QComboBox *AnzahlBox;
    QCheckBox *FolgenCheck;
    QCheckBox *SkalaCheck;
    QPushButton *BildSpeichernBtn;
    QComboBox *AchseBox;
    QPushButton *WerteSpeichernBtn;
    QPushButton *AnhaltenBtn;
    QLabel *SkalaVonLabel;
    QDoubleSpinBox *SkalaVonBox;
    QLabel *SkalaBisLabel;
    QDoubleSpinBox *SkalaBisBox;
};

// The page "Verlauf": the values of the current receive run as a line over
// their order or over time, read from the bytes its job brings as the run's
// display form says; they stay after the run until "Löschen" or the next
// run. The picture is saved as PNG or SVG, the values with their numbers or
// times as a workbook with a chart or as CSV. "Anhalten" holds the picture
// while the run goes on; "Skala an Werte anpassen" fits the scale of bytes
// (else 0 to 255) and of text values (else from "von" to "bis"), each kind
// of run with its own choice.
class PlotPage : public QObject {
    Q_OBJECT
public:
    // window: the parent of the page's dialogs.
    PlotPage(const PlotControls &controls, QWidget *window);
    ~PlotPage() override;

    const brennwerk::PlotValues &values() const { return m_values; }
    // The scale of text values is fitted to them, not fixed.
    bool textScaleFitted() const { return m_textScaleFitted; }
    void setTextScaleFitted(bool fitted);

    // A receive run began, its bytes read in `form`.
    void follow(const ReceiveJob &job, brennwerk::DisplayForm form);
    // "Löschen": the values go.
    void clear();

    void BildSpeichernBtnClick();
    void WerteSpeichernBtnClick();

private:
    void beginRun(brennwerk::DisplayForm form);
    void endRun();
    void take(const QByteArray &bytes, const brennwerk::Arrivals &arrivals);
    void chooseShownCount();
    void chooseAxis();
    void showPosition(std::size_t first, std::size_t count, std::size_t total);
    void showZoom(std::size_t count);
    // The scale choice of the run's kind, shown and given to the view.
    void showScale();
    void chooseScale(bool fitted);
    // The chosen name (empty when cancelled) and whether it is written as SVG.
    std::pair<QString, bool> askPictureFile();

    PlotControls m_controls;
    QWidget *m_window;
    brennwerk::PlotValues m_values;
    brennwerk::ValueReader m_reader;
    // The form of each run followed whose end has not come yet, oldest
    // first: a run stopped and started again quickly still sends its last
    // bytes, and the next run's values begin only after them.
    std::deque<brennwerk::DisplayForm> m_runs;
    bool m_byteScaleFitted = false;
    bool m_textScaleFitted = true;
};
