#pragma once

#include <QObject>
#include <memory>

namespace Ui {
class TForm1;
}
class LineExchange;
class QTimer;
class QWidget;
class TCom;
class WindowLine;

// The page "Kalibrierung/Tools": the oscillator calibration run, a tick of
// Timer1 every 25 ms, and the buttons that open the board's documents.
class ToolsPage : public QObject {
    Q_OBJECT
public:
    // window: the parent of the page's message boxes.
    ToolsPage(Ui::TForm1 *ui, TCom &com, WindowLine &line, QWidget *window);
    ~ToolsPage() override;

    // The number of the probe the next tick sends.
    int kalZaehler() const { return m_kalZaehler; }
    // Enabled while a calibration run is under way.
    QTimer *Timer1() const { return m_Timer1; }

    void CalBtnClick();
    void Timer1Timer();
    void LageplanbtnClick();
    void SchaltskizzeBtnClick();
    void DatenblattBtnClick();

private:
    void endCalibration();

    Ui::TForm1 *m_ui;
    TCom &m_com;
    WindowLine &m_line;
    QWidget *m_window;
    QTimer *m_Timer1;
    int m_kalZaehler = 0;
    // Held from the start of a calibration run until the tick that ends it.
    std::unique_ptr<LineExchange> m_calibrationLine;
};
