// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/plot/plotview.h"

#include "core/values/plotvalues.h"
#include "gui/plot/plotpointer.h"

#include <QAccessibleWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace {

// The view as a chart whose description says what it shows when asked,
// instead of being told at every frame.
class PlotAccessible : public QAccessibleWidget {
public:
    explicit PlotAccessible(PlotView *view)
        : QAccessibleWidget(view, QAccessible::Chart)
    {
    }

    // Builds the description on each query from the view's current state, so nothing has to be
    // kept up to date. The cast holds because accessibleOf creates this object for a PlotView
    // only.
    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Description)
            return static_cast<const PlotView *>(widget())->description();
        return QAccessibleWidget::text(kind);
    }
};

// Qt asks installed factories with an object's class name; returning null leaves the object to the
// others. Qt takes ownership of the interface returned.
QAccessibleInterface *accessibleOf(const QString &className, QObject *object)
{
    if (className == QLatin1String("PlotView") && object && object->isWidgetType())
        return new PlotAccessible(static_cast<PlotView *>(object));
    return nullptr;
}

// Stands in while no values are set, so drawing and describing get a valid reference.
const brennwerk::PlotValues noValues;

} // namespace

PlotView::PlotView(QWidget *parent)
    : QWidget(parent)
{
    // A static local is initialised once, so the factory is installed once however many views are
    // made.
    static const bool accessible = (QAccessible::installFactory(accessibleOf), true);
    Q_UNUSED(accessible);
    // Qt then does not clear the background, so each paint has to cover the whole widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without this, Qt reports moves only while a button is pressed.
    setMouseTracking(true);
    m_frameTimer.setSingleShot(true);
    connect(&m_frameTimer, &QTimer::timeout, this, &PlotView::frame);
}

// The values must outlive their use here; null counts as no samples. Scroll position, zoom and
// hold stay as they were.
void PlotView::setValues(const brennwerk::PlotValues *values, bool bytes)
{
    m_values = values;
    m_bytes = bytes;
    requestFrame();
}

void PlotView::valuesChanged()
{
    requestFrame();
}

void PlotView::setShownCount(std::size_t count)
{
    m_shownCount = count;
    requestFrame();
}

// The first sample is read before follow() clears the flag, since shown() works it out from
// m_following.
void PlotView::setFollowing(bool following)
{
    // Stopped, it stays where it was.
    if (!following && m_following)
        m_first = shown().first;
    follow(following);
}

// Reaching the end turns following on: of 5000 values with 1000 shown, 4000 follows and 3999 does
// not. With all values shown, any position follows.
void PlotView::scrollTo(std::size_t first)
{
    const std::size_t total = this->total();
    m_first = first;
    follow(m_first + (m_shownCount ? std::min(m_shownCount, total) : total) >= total);
}

// Signals only a real change, but requests a frame regardless, because the callers may have moved
// m_first.
void PlotView::follow(bool following)
{
    if (following != m_following) {
        m_following = following;
        emit followingChanged(following);
    }
    requestFrame();
}

void PlotView::setFitScale(bool fit)
{
    m_fitScale = fit;
    requestFrame();
}

void PlotView::setFixedScale(std::optional<ValueRange> range)
{
    m_fixedScale = range;
    requestFrame();
}

void PlotView::setHeld(bool held)
{
    // Holding again while held must not move the hold on to newer samples.
    if (held == this->held())
        return;
    if (held)
        m_heldTotal = m_values ? m_values->sampleCount() : 0;
    else
        m_heldTotal.reset();
    requestFrame();
}

std::size_t PlotView::total() const
{
    const std::size_t all = m_values ? m_values->sampleCount() : 0;
    // The values may have been cleared since the hold, so fewer can remain than were held.
    return m_heldTotal ? std::min(*m_heldTotal, all) : all;
}

void PlotView::setAxis(brennwerk::PlotAxis axis)
{
    m_axis = axis;
    requestFrame();
}

// The count is limited to the total first, so the unsigned subtraction cannot wrap. With 1500
// samples, 1000 shown and m_first at 900, the picture starts at 500; m_first itself is left alone.
PlotShown PlotView::shown() const
{
    const std::size_t total = this->total();
    const std::size_t count = m_shownCount ? std::min(m_shownCount, total) : total;
    const std::size_t first = m_following ? total - count : std::min(m_first, total - count);
    return {first, count, m_bytes, m_fitScale, m_axis, m_fixedScale, m_heldTotal};
}

PlotScene PlotView::scene() const
{
    return drawPlot(m_values ? *m_values : noValues, shown(), size(), font());
}

QString PlotView::description() const
{
    const brennwerk::PlotValues &values = m_values ? *m_values : noValues;
    const PlotShown now = shown();
    return describe(values, now, m_pointerX ? pointedSample(values, now, m_plotArea, *m_pointerX) : std::nullopt);
}

// Requests while hidden are dropped, as showEvent makes a new one. Those arriving while the timer
// runs share its frame, which reads the state at that time.
void PlotView::requestFrame()
{
    if (!isVisible() || m_frameTimer.isActive())
        return;
    const QScreen *display = screen();
    const qreal rate = display && display->refreshRate() > 0 ? display->refreshRate() : 60;
    // At 60 Hz a frame takes 17 ms, so the 80 ms win; a 5 Hz screen would give 200 ms. A request
    // 30 ms after the last frame then waits 50 ms at 60 Hz.
    const int frameTime = std::max(leastFrameMs, int(std::ceil(1000 / rate)));
    const qint64 wait = m_sinceFrame.isValid() ? frameTime - m_sinceFrame.elapsed() : 0;
    if (wait > 0)
        m_frameTimer.start(int(wait));
    else
        frame();
}

void PlotView::frame()
{
    // Restarted before the signal, so a slot that requests another frame starts the timer instead
    // of calling frame() again from within.
    m_sinceFrame.start();
    const PlotShown now = shown();
    emit shownChanged(now.first, now.count, total());
    update();
}

void PlotView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    requestFrame();
}

void PlotView::paintEvent(QPaintEvent *)
{
    const PlotScene picture = drawPlot(m_values ? *m_values : noValues, shown(), size(), font(), m_pointerX);
    // Kept for wheelEvent and description(), which map the pointer to a sample using the area last
    // painted.
    m_plotArea = picture.plotArea;
    QPainter painter(this);
    paintScene(painter, picture);
}

std::size_t PlotView::firstKeepingNumber(const PlotShown &now, std::size_t count, double at) const
{
    // With 1000 values from 1000 and the pointer at 0.5, the number is 1500; showing 800 then
    // starts at 1500 - 400 = 1100.
    const double pointed = double(now.first) + at * double(now.count);
    return std::size_t(std::clamp(pointed - at * double(count), 0.0, double(total() - count)));
}

// Binary search for the smallest start whose time at `at` reaches the pointed one, or the last
// possible start if none does. Both counts must be at least 1, or count - 1 would wrap; wheelEvent
// returns early when there are no samples.
std::size_t PlotView::firstKeepingTime(const PlotShown &now, std::size_t count, double at) const
{
    // Where `at` falls in the time of `count` values from `first`; it never
    // falls as `first` grows, since the times never do.
    const auto placed = [this, count, at](std::size_t first) {
        return (1 - at) * m_values->time(first, m_axis) + at * m_values->time(first + count - 1, m_axis);
    };
    const double pointed
        = (1 - at) * m_values->time(now.first, m_axis) + at * m_values->time(now.first + now.count - 1, m_axis);
    std::size_t low = 0;
    std::size_t high = total() - count;
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        if (placed(middle) < pointed)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

void PlotView::wheelEvent(QWheelEvent *event)
{
    const PlotShown now = shown();
    const std::size_t total = this->total();
    // A usual wheel notch is 120 units; finer devices give fractions. One notch up turns 1000
    // values into 800, one down into 1250.
    const double notches = event->angleDelta().y() / 120.0;
    if (!total || notches == 0) {
        event->ignore();
        return;
    }
    event->accept();
    // Up shows fewer values, larger.
    const auto wanted = std::size_t(std::llround(double(now.count) * std::pow(1.25, -notches)));
    // The lower bound is itself limited to the total, since std::clamp needs ordered bounds: of 6
    // samples, all 6 stay shown.
    const std::size_t count = std::clamp(wanted, std::min(leastShown, total), total);
    // The value under the pointer stays under it, unless the view follows the newest.
    if (!m_following && m_plotArea.width() > 0) {
        const double at = std::clamp((event->position().x() - m_plotArea.left()) / m_plotArea.width(), 0.0, 1.0);
        m_first = brennwerk::overTime(m_axis) ? firstKeepingTime(now, count, at) : firstKeepingNumber(now, count, at);
    }
    // Stored as 0, "all" keeps covering samples that arrive later.
    m_shownCount = count >= total ? 0 : count;
    emit zoomed(m_shownCount);
    requestFrame();
}

void PlotView::mouseMoveEvent(QMouseEvent *event)
{
    m_pointerX = event->position().x();
    // At once: the pointer's values follow the hand, not the frames.
    update();
    QWidget::mouseMoveEvent(event);
}

void PlotView::leaveEvent(QEvent *event)
{
    // Also ends the mention of a pointed sample in description().
    m_pointerX.reset();
    update();
    QWidget::leaveEvent(event);
}
