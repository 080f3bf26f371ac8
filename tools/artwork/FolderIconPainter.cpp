/*
 * Paints a small folder icon on a transparent square, from back to front: shadow, tabbed back,
 * sheet of paper, front panel and a light line along its top edge. Each layer hides part of the
 * one before, so the order of the steps makes the picture.
 */
#include "FolderIconPainter.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace tools::artwork {

QImage FolderIconPainter::render() {
    QImage image(SIZE, SIZE, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it must be cleared before anything translucent is
    // blended onto it.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Drawn on a 32-unit grid.
    painter.scale(SIZE / 32.0, SIZE / 32.0);

    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 45));
    painter.drawRoundedRect(QRectF(2.5, 8.5, 28, 21), 2.5, 2.5);

    // The back with its tab.
    QPainterPath back;
    // Only the top corners are rounded. The square ones at y = 26 lie behind the front panel,
    // which reaches down to 28.5.
    back.moveTo(2, 9);
    back.lineTo(2, 6.5);
    back.quadTo(2, 5, 3.5, 5);
    back.lineTo(11, 5);
    back.quadTo(12.5, 5, 13.5, 6.5);
    back.lineTo(14.5, 8);
    back.lineTo(28.5, 8);
    back.quadTo(30, 8, 30, 9.5);
    back.lineTo(30, 26);
    back.lineTo(2, 26);
    back.closeSubpath();
    QLinearGradient backShade(0, 5, 0, 26);
    backShade.setColorAt(0.0, QColor(120, 174, 230));
    backShade.setColorAt(1.0, QColor(66, 126, 200));
    painter.setBrush(backShade);
    painter.setPen(QPen(QColor(48, 98, 168), 0.8));
    painter.drawPath(back);

    // A sheet of paper peeking out.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(250, 250, 250));
    // The sheet runs from y = 10 to 18 and the front panel starts at 12, so only a strip about 2
    // units high stays in sight.
    painter.drawRect(QRectF(4.5, 10, 23, 8));

    QPainterPath front;
    front.addRoundedRect(QRectF(1.5, 12, 29, 16.5), 2, 2);
    QLinearGradient frontShade(0, 12, 0, 28.5);
    frontShade.setColorAt(0.0, QColor(178, 216, 250));
    frontShade.setColorAt(0.5, QColor(132, 186, 240));
    frontShade.setColorAt(1.0, QColor(96, 156, 224));
    painter.setBrush(frontShade);
    painter.setPen(QPen(QColor(52, 106, 176), 0.8));
    painter.drawPath(front);

    painter.setPen(QPen(QColor(255, 255, 255, 150), 0.8));
    painter.drawLine(QPointF(3, 13.2), QPointF(29, 13.2));
    return image;
}

} // namespace tools::artwork
