// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/board/boardview.h"

#include "gui/board/ledlamp.h"
#include "gui/board/partbutton.h"

#include <QPainter>
#include <QResizeEvent>

namespace {

// Shows the board's picture scaled to fit and lays the lamps and buttons over the shapes with
// their ids. The constructor lists each part with its id and growth in m_placed, and every resize
// sets their geometry anew from that list. Painting and placing both take their area from
// drawingArea(), which keeps the parts on the picture.
constexpr double ledGlow = 1.7;
const QColor ledRed(0xff, 0x30, 0x20);
const QColor lineYellow(0xff, 0xe0, 0x30);
const QColor lineGreen(0x40, 0xff, 0x40);

} // namespace

BoardView::BoardView(QWidget *parent)
    : QWidget(parent)
    , m_receive(new LedLamp(QStringLiteral("LED RXD"), lineYellow, this))
    , m_send(new LedLamp(QStringLiteral("LED TXD"), lineGreen, this))
    , m_button(new PartButton(PartButton::Kind::Button, QStringLiteral("Taster T1"), this))
    , m_switch(new PartButton(PartButton::Kind::Switch, QStringLiteral("Schalter S1"), this))
{
    setAccessibleName(QStringLiteral("Platine"));
    m_switch->setObjectName(QStringLiteral("power"));
    m_button->setObjectName(QStringLiteral("t1"));
    m_receive->setObjectName(QStringLiteral("rxd"));
    m_send->setObjectName(QStringLiteral("txd"));
    m_placed = {{m_switch, QStringLiteral("power"), 1},
                {m_button, QStringLiteral("t1"), 1},
                {m_receive, QStringLiteral("rxd"), ledGlow},
                {m_send, QStringLiteral("txd"), ledGlow}};
    for (int pin = 0; pin < 8; ++pin) {
        auto *lamp = new LedLamp(QStringLiteral("LED PB%1").arg(pin), ledRed, this);
        lamp->setObjectName(QStringLiteral("led%1").arg(pin));
        m_leds[static_cast<std::size_t>(pin)] = lamp;
        // The object name doubles as the id in the drawing, so renaming a lamp would lose its
        // place.
        m_placed.push_back({lamp, lamp->objectName(), ledGlow});
    }
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setMinimumSize(sizeHint() / 2);
}

QSize BoardView::sizeHint() const
{
    return m_drawing.picture().size() / 4;
}

int BoardView::heightForWidth(int width) const
{
    const QSize own = m_drawing.picture().size();
    // Multiplying first keeps the integer division exact enough: for a picture of 2000 by 1200, a
    // width of 400 gives 240. Without a picture the view is square.
    return own.width() > 0 ? width * own.height() / own.width() : width;
}

QRectF BoardView::drawingArea() const
{
    QSizeF own = m_drawing.viewBox().size();
    // A view box of 200 by 100 in a widget of 500 by 300 becomes 500 by 250, then is centred 25
    // below the top.
    own.scale(size(), Qt::KeepAspectRatio);
    QRectF area(QPointF(), own);
    area.moveCenter(QRectF(rect()).center());
    return area;
}

void BoardView::placeParts()
{
    const QRectF area = drawingArea();
    const QRectF box = m_drawing.viewBox();
    // One factor serves both directions, as the area has the box's proportions. An empty box must
    // not be divided by.
    const double scale = box.width() > 0 ? area.width() / box.width() : 1;
    for (const Placed &placed : m_placed) {
        const QRectF inDrawing = m_drawing.part(placed.id);
        QRectF onScreen((inDrawing.left() - box.left()) * scale + area.left(),
                        (inDrawing.top() - box.top()) * scale + area.top(), inDrawing.width() * scale,
                        inDrawing.height() * scale);
        // setSize() keeps the top left corner, so the centre is put back afterwards. A lamp 20
        // wide grows to 34 and reaches 7 past each side.
        const QPointF centre = onScreen.center();
        onScreen.setSize(onScreen.size() * placed.grow);
        onScreen.moveCenter(centre);
        placed.part->setGeometry(onScreen.toAlignedRect());
    }
}

void BoardView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_painted = QPixmap();
    placeParts();
}

void BoardView::paintEvent(QPaintEvent *)
{
    // Scaled once per size, averaging the large picture's pixels: the lamps
    // repaint every frame above it.
    const double ratio = devicePixelRatioF();
    // Compared in device pixels, so a change of the screen's ratio renews the pixmap as well: at
    // ratio 2 a widget of 500 by 300 needs 1000 by 600.
    if (m_painted.size() != size() * ratio) {
        m_painted = QPixmap(size() * ratio);
        m_painted.setDevicePixelRatio(ratio);
        m_painted.fill(palette().window().color());
        const QRectF area = drawingArea();
        // The area already has the right proportions; the picture fills it exactly, so that the
        // parts' places match.
        QImage scaled = m_drawing.picture().scaled((area.size() * ratio).toSize(), Qt::IgnoreAspectRatio,
                                                   Qt::SmoothTransformation);
        scaled.setDevicePixelRatio(ratio);
        QPainter(&m_painted).drawImage(area.topLeft(), scaled);
    }
    QPainter(this).drawPixmap(0, 0, m_painted);
}
