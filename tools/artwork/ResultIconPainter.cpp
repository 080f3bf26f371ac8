/*
 * Paints two result pictures, a round seal with a check mark and a warning triangle, each on its
 * own transparent canvas. Both start with canvas and prepare, then stack a shadow, a gold rim, a
 * coloured face, a gloss and the symbol. The gloss comes from paintGloss, which changes the
 * painter's pen and brush, so each picture sets its own again before drawing the symbol.
 */
#include "ResultIconPainter.h"

#include "ArtPalette.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace tools::artwork {

namespace {

QImage canvas() {
    QImage image(ResultIconPainter::SIZE, ResultIconPainter::SIZE, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// Both pictures are designed on a 128-unit square.
void prepare(QPainter& painter) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(ResultIconPainter::SIZE / 128.0, ResultIconPainter::SIZE / 128.0);
}

// Lays a white ellipse, fading downwards, over the top of a shape. Intersecting it with the shape
// keeps the light from spilling onto the rim or the transparent ground.
void paintGloss(QPainter& painter, const QPainterPath& shape, const QRectF& upper) {
    QLinearGradient gloss(upper.topLeft(), upper.bottomLeft());
    gloss.setColorAt(0.0, QColor(255, 255, 255, 150));
    gloss.setColorAt(1.0, QColor(255, 255, 255, 10));
    QPainterPath highlight;
    highlight.addEllipse(upper);
    painter.setPen(Qt::NoPen);
    painter.setBrush(gloss);
    painter.drawPath(shape.intersected(highlight));
}

} // namespace

QImage ResultIconPainter::renderSuccess() {
    QImage image = canvas();
    QPainter painter(&image);
    prepare(painter);
    const QPointF centre(64, 62);

    painter.setPen(Qt::NoPen);
    QRadialGradient shadow(centre + QPointF(0, 6), 60);
    // The shadow keeps its full strength out to 48 units, 0.8 of 60, and fades from there. Being 6
    // units lower than the seal, it shows mostly below: the rim ends at y = 116, the shadow at
    // 128, the edge of the canvas.
    shadow.setColorAt(0.8, QColor(0, 0, 0, 70));
    shadow.setColorAt(1.0, QColor(0, 0, 0, 0));
    painter.setBrush(shadow);
    painter.drawEllipse(centre + QPointF(0, 6), 60, 60);

    QLinearGradient rim(QPointF(20, 14), QPointF(108, 110));
    rim.setColorAt(0.0, ArtPalette::goldLight());
    rim.setColorAt(0.5, ArtPalette::gold());
    rim.setColorAt(1.0, ArtPalette::goldDark());
    painter.setBrush(rim);
    painter.setPen(QPen(ArtPalette::goldDark(), 1.2));
    painter.drawEllipse(centre, 54, 54);

    QRadialGradient seal(centre - QPointF(14, 18), 64);
    seal.setColorAt(0.0, QColor(96, 196, 112));
    seal.setColorAt(0.6, QColor(36, 134, 64));
    seal.setColorAt(1.0, QColor(14, 70, 34));
    painter.setBrush(seal);
    painter.setPen(QPen(QColor(10, 50, 24), 1.2));
    painter.drawEllipse(centre, 45, 45);
    QPainterPath disc;
    disc.addEllipse(centre, 45, 45);
    paintGloss(painter, disc, QRectF(26, 18, 76, 46));

    QPainterPath check;
    check.moveTo(40, 64);
    check.lineTo(57, 81);
    check.lineTo(89, 45);
    // The check is an open path, and drawPath would fill the area between its arms with the brush
    // left over from the gloss.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(0, 40, 10, 110), 14, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(check.translated(1.5, 3));
    painter.setPen(QPen(QColor(255, 255, 250), 12, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(check);
    return image;
}

QImage ResultIconPainter::renderWarning() {
    QImage image = canvas();
    QPainter painter(&image);
    prepare(painter);

    QPainterPath triangle;
    triangle.moveTo(64, 12);
    triangle.lineTo(118, 108);
    triangle.lineTo(10, 108);
    triangle.closeSubpath();
    // Round the corners by stroking the outline with a wide, round pen.
    QPainterPathStroker stroker;
    stroker.setWidth(16);
    stroker.setJoinStyle(Qt::RoundJoin);
    // The stroke alone is only a band along the edges; uniting it with the triangle fills the
    // middle. Half the pen's width lies outside, so the shape spans y = 4 to 116, the same range
    // as the rim's gradient.
    const QPainterPath shape = triangle.united(stroker.createStroke(triangle)).simplified();

    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 60));
    painter.drawPath(shape.translated(0, 4));

    QLinearGradient rim(QPointF(0, 4), QPointF(0, 116));
    rim.setColorAt(0.0, ArtPalette::goldLight());
    rim.setColorAt(1.0, ArtPalette::goldDark());
    painter.setBrush(rim);
    painter.setPen(QPen(QColor(96, 60, 12), 1.2));
    painter.drawPath(shape);

    QPainterPathStroker innerStroker;
    innerStroker.setWidth(6);
    innerStroker.setJoinStyle(Qt::RoundJoin);
    QTransform shrink;
    // Read from the last call to the first: (64, 76) moves to the origin, the triangle shrinks,
    // and the point moves back. The apex goes from y = 12 to about 21 and the base from 108 to
    // about 103.5, which leaves a gold border around the amber face.
    shrink.translate(64, 76);
    shrink.scale(0.86, 0.86);
    shrink.translate(-64, -76);
    QPainterPath inner = shrink.map(triangle);
    inner = inner.united(innerStroker.createStroke(inner)).simplified();
    QLinearGradient amber(QPointF(0, 20), QPointF(0, 110));
    amber.setColorAt(0.0, QColor(255, 214, 90));
    amber.setColorAt(1.0, QColor(226, 128, 24));
    painter.setBrush(amber);
    painter.setPen(QPen(QColor(150, 84, 10), 1));
    painter.drawPath(inner);
    paintGloss(painter, inner, QRectF(24, 10, 80, 70));

    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(48, 28, 8));
    QPainterPath mark;
    // The bar narrows from 12 units at the top to 7 at the foot, and a gap of 5.5 units parts it
    // from the dot.
    mark.moveTo(58, 44);
    mark.lineTo(70, 44);
    mark.lineTo(67.5, 82);
    mark.lineTo(60.5, 82);
    mark.closeSubpath();
    painter.drawPath(mark);
    painter.drawEllipse(QPointF(64, 94), 6.5, 6.5);
    return image;
}

} // namespace tools::artwork
