// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The board's picture in the window, with each part laid where the board's
// drawing (data/board/platine.svg) puts it, at any size of the window.

#include "gui/board/boardview.h"

#include <QColor>
#include <QImage>
#include <QTest>
#include <cmath>

namespace {

// The drawing's viewBox.
const QRectF drawingBox(-20, -20, 1040, 760);

// Where a point of the drawing lies in a view of that size.
QPointF onScreen(QPointF inDrawing, QSize view)
{
    const double scale = std::min(view.width() / drawingBox.width(), view.height() / drawingBox.height());
    const QPointF corner((view.width() - drawingBox.width() * scale) / 2,
                         (view.height() - drawingBox.height() * scale) / 2);
    return corner + (inDrawing - drawingBox.topLeft()) * scale;
}

bool near(QColor seen, QColor wanted)
{
    return std::abs(seen.red() - wanted.red()) < 12 && std::abs(seen.green() - wanted.green()) < 12
        && std::abs(seen.blue() - wanted.blue()) < 12;
}

} // namespace

class TestBoardView : public QObject {
    Q_OBJECT
private slots:
    // The centres the drawing gives its shapes, read from it by hand.
    void partsLieWhereTheDrawingPutsThem_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("part");
        QTest::addColumn<QPointF>("centre");
        for (const QSize size : {QSize(1040, 760), QSize(520, 600), QSize(900, 300)}) {
            const QString at = QStringLiteral(" at %1x%2").arg(size.width()).arg(size.height());
            QTest::addRow("%s", qPrintable("led0" + at)) << size << "led0" << QPointF(900, 620);
            QTest::addRow("%s", qPrintable("led7" + at)) << size << "led7" << QPointF(480, 620);
            QTest::addRow("%s", qPrintable("rxd" + at)) << size << "rxd" << QPointF(170, 600);
            QTest::addRow("%s", qPrintable("txd" + at)) << size << "txd" << QPointF(170, 650);
            QTest::addRow("%s", qPrintable("t1" + at)) << size << "t1" << QPointF(300, 610);
            QTest::addRow("%s", qPrintable("power" + at)) << size << "power" << QPointF(290, 135);
        }
    }
    void partsLieWhereTheDrawingPutsThem()
    {
        QFETCH(QSize, size);
        QFETCH(QString, part);
        QFETCH(QPointF, centre);
        BoardView view;
        view.resize(size);
        view.show();
        auto *widget = view.findChild<QWidget *>(part);
        QVERIFY(widget);
        const QPointF wanted = onScreen(centre, size);
        const QPointF placed = QRectF(widget->geometry()).center();
        QVERIFY2((placed - wanted).manhattanLength() < 3,
                 qPrintable(QStringLiteral("at %1,%2, wanted %3,%4")
                                .arg(placed.x())
                                .arg(placed.y())
                                .arg(wanted.x())
                                .arg(wanted.y())));
    }

    // The picture fills the drawing's place: the board green where the
    // drawing has it, the margin around it grey.
    void pictureFillsItsPlace_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("as large as the drawing") << QSize(1040, 760);
        QTest::newRow("half as large, wider") << QSize(700, 380);
        QTest::newRow("taller") << QSize(400, 700);
    }
    void pictureFillsItsPlace()
    {
        QFETCH(QSize, size);
        BoardView view;
        view.resize(size);
        view.show();
        const QImage picture = view.grab().toImage();
        const QColor board(0x1d, 0x6b, 0x3c);
        const QColor margin(0xec, 0xec, 0xec);
        for (const QPointF inDrawing : {QPointF(700, 200), QPointF(60, 560), QPointF(950, 560)}) {
            const QColor seen = picture.pixelColor(onScreen(inDrawing, size).toPoint());
            QVERIFY2(near(seen, board), qPrintable(seen.name()));
        }
        const QColor seen = picture.pixelColor(onScreen(QPointF(-10, 360), size).toPoint());
        QVERIFY2(near(seen, margin), qPrintable(seen.name()));
    }
};

QTEST_MAIN(TestBoardView)
#include "test_boardview.moc"
