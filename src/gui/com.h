#pragma once

#include "comline.h"

#include <QFrame>
#include <QTimer>
#include <functional>

// The serial line as a control: a small panel whose caption and colour
// show the port's state. The application-wide hook on event type myMsg
// swallows those events and reports them through onChangeE1.
class TCom : public QFrame, public brennwerk::ComLine {
    Q_OBJECT
public:
    explicit TCom(brennwerk::PortTable &ports, QWidget *owner = nullptr);
    ~TCom() override;

    using ChangeE1 = std::function<void(TCom *sender)>;
    const ChangeE1 &onChangeE1() const { return m_onChangeE1; }
    void setOnChangeE1(ChangeE1 handler) { m_onChangeE1 = std::move(handler); }

signals:
    // After every open and close: the port's input handle may have changed.
    void portChanged();

protected:
    void stateChanged() override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // How often an open port is looked at for a device that has gone.
    static constexpr int presenceIntervalMs = 200;

    ChangeE1 m_onChangeE1;
    QTimer m_presence;
};
