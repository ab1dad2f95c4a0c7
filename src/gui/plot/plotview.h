// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "gui/plot/plotscene.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <cstddef>
#include <optional>

namespace brennwerk {
class PlotValues;
}

// The picture of the received values on the page "Verlauf". It draws from
// the values themselves, at most 12.5 times a second and only while it is
// on screen; a screen reader hears what it shows through its description.
// By default it follows the newest values; scrolled back, it stays where
// it is; the wheel zooms. Held, it shows the values it had then while more
// come. The values under the pointer stand beside the picture.
class PlotView : public QWidget {
    Q_OBJECT
public:
    // Fewer than this many values are not shown at a time.
    static constexpr std::size_t leastShown = 10;
    // Pictures follow each other at least this far apart, and never faster
    // than the screen shows frames: 12.5 a second look live, and each costs
    // the window about 2 ms, so the page costs no more than a terminal that
    // shows the stream as text.
    static constexpr int leastFrameMs = 80;

    explicit PlotView(QWidget *parent = nullptr);

    // The values to draw (the view keeps no copy): bytes of a number run, or the numbers of a text run.
    void setValues(const brennwerk::PlotValues *values, bool bytes);
    // The values grew or were cleared.
    void valuesChanged();

    // How many of the values are shown at a time; 0: all.
    void setShownCount(std::size_t count);
    std::size_t shownCount() const { return m_shownCount; }
    void setFollowing(bool following);
    bool following() const { return m_following; }
    // Shows the values from index `first` on; following the newest only when they are then in view.
    void scrollTo(std::size_t first);
    // Byte values on a scale fitted to them instead of 0 to 255.
    void setFitScale(bool fit);
    // Text values on this scale instead of one fitted to them; none: fitted.
    void setFixedScale(std::optional<ValueRange> range);
    // The picture shows the values there are now, scrolled and zoomed
    // among them, until it is let go.
    void setHeld(bool held);
    bool held() const { return m_heldTotal.has_value(); }
    // The shown values over their numbers or over time; which values are
    // shown, followed, scrolled and zoomed stays the same.
    void setAxis(brennwerk::PlotAxis axis);

    PlotShown shown() const;
    // The picture as the view shows it now.
    PlotScene scene() const;
    QString description() const;

signals:
    // Once a frame at most, when the shown values may have changed.
    void shownChanged(std::size_t first, std::size_t count, std::size_t total);
    void followingChanged(bool following);
    // The wheel set how many values are shown.
    void zoomed(std::size_t count);

protected:
    void paintEvent(QPaintEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // Draws anew once the screen's next frame is due, if the view is on screen.
    void requestFrame();
    void frame();
    // The samples the view knows of: all, or those it was held at.
    std::size_t total() const;
    void follow(bool following);
    // The first of `count` values that keeps the number, or the time, shown
    // at `at` (0 left, 1 right) of the picture now in the same place.
    std::size_t firstKeepingNumber(const PlotShown &now, std::size_t count, double at) const;
    std::size_t firstKeepingTime(const PlotShown &now, std::size_t count, double at) const;

    const brennwerk::PlotValues *m_values = nullptr;
    bool m_bytes = true;
    bool m_fitScale = false;
    std::optional<ValueRange> m_fixedScale;
    std::optional<std::size_t> m_heldTotal;
    // Where the pointer is over the picture, if it is.
    std::optional<qreal> m_pointerX;
    brennwerk::PlotAxis m_axis = brennwerk::PlotAxis::Number;
    std::size_t m_shownCount = 1000;
    bool m_following = true;
    // The first shown while not following.
    std::size_t m_first = 0;
    QRectF m_plotArea;
    QTimer m_frameTimer;
    QElapsedTimer m_sinceFrame;
};
