/*
 * Presents a serial line as a coloured panel and keeps it in step with the port. Each change of
 * the line's state arrives in stateChanged(), which sets colour, tooltip and accessible texts and
 * then emits portChanged. The same method runs the presence timer only while the port is open, and
 * the timer's checks go back to the line. Apart from this, a filter on the whole application picks
 * out one event type and hands it to the handler that was set.
 */
#include "com.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPainter>

TCom::TCom(brennwerk::PortTable &ports, QWidget *owner)
    : QFrame(owner)
    , ComLine(ports)
{
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setAutoFillBackground(true);
    QFont panelFont = font();
    panelFont.setFamilies({"Aerial", "Arial", "Liberation Sans", "DejaVu Sans"});
    panelFont.setBold(true);
    setFont(panelFont);
    // A pulled adapter tells nobody: a port that no one reads from would
    // stay green until the next read. A look is one poll.
    m_presence.setInterval(presenceIntervalMs);
    connect(&m_presence, &QTimer::timeout, this, [this] { checkPresence(); });
    // Gives the panel its first look. The base class's constructor cannot reach this override, as
    // the TCom part does not exist yet at that time.
    stateChanged();
    QCoreApplication::instance()->installEventFilter(this);
}

TCom::~TCom()
{
    // The application object may already be gone when the panel is destroyed.
    if (auto *application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

void TCom::stateChanged()
{
    static const QColor clWhite(255, 255, 255), clLime(0, 255, 0), clRed(255, 0, 0);
    QColor colour = clWhite;
    switch (state()) {
    case State::New: colour = clWhite; break;
    case State::Open: colour = clLime; break;
    case State::OpenFailed:
    case State::Closed: colour = clRed; break;
    }
    QPalette panelPalette = palette();
    panelPalette.setColor(QPalette::Window, colour);
    setPalette(panelPalette);
    const QString text = QString::fromStdString(caption());
    setAccessibleName(text);
    setAccessibleDescription(state() == State::Open ? QStringLiteral("geöffnet") : QStringLiteral("nicht geöffnet"));
    const std::string failure = openFailureReason();
    // The tooltip prefers the reason of a failed opening, then the device that was tried, and last
    // the plain caption.
    const std::string reason = failure.empty() ? triedDevice() : failure;
    setToolTip(reason.empty() ? text : QString::fromStdString(reason));
    if (state() == State::Open)
        m_presence.start();
    else
        m_presence.stop();
    update();
    emit portChanged();
}

void TCom::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.drawText(contentsRect(), Qt::AlignCenter, QString::fromStdString(caption()));
    // The caption follows the panel's height from the next painting on.
    QFont sized = font();
    // Half the height in points, at least 1, as Qt refuses a size of 0: a height of 24 gives 12.
    // setFont() causes another painting, so it is called only on a difference; otherwise the
    // painting would never come to rest.
    sized.setPointSize(std::max(1, height() / 2));
    if (sized != font())
        setFont(sized);
}

bool TCom::eventFilter(QObject *watched, QEvent *event)
{
    // A negative myMsg() matches no event. A match is swallowed whichever object it was meant for,
    // and even when no handler is set.
    if (myMsg() >= 0 && static_cast<int>(event->type()) == myMsg()) {
        if (m_onChangeE1)
            m_onChangeE1(this);
        return true;
    }
    return QFrame::eventFilter(watched, event);
}
