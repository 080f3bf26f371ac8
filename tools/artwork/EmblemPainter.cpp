/*
 * Draws the crest into any rectangle by scaling one fixed design. paint sets up the coordinates,
 * then runs the part painters from back to front: both swords, the shield over them, the keep on
 * the shield. The parts work in design units and take the scale only to stop their outlines
 * growing too thin. paintShield and paintKeep leave their pen and brush changed, so it is the save
 * and restore in paint that hand the caller's painter back as it came.
 */
#include "EmblemPainter.h"

#include "ArtPalette.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tools::artwork {

namespace {

// The crest is designed on a square of 100 units, centred on the origin.
constexpr double DESIGN_SIZE = 100.0;

// One outline serves the shadow, the gold rim and the crimson field. The shoulder stays at 2 while
// the point moves 1.4 times as far as the sides: inset 5 puts the top at -31, the sides at 25 and
// the point at 37. A negative inset grows the shield.
QPainterPath shieldPath(double inset) {
    const double top = -36 + inset, halfWidth = 30 - inset, shoulder = 2, point = 44 - inset * 1.4;
    QPainterPath path;
    path.moveTo(-halfWidth, top);
    path.quadTo(0, top + 5, halfWidth, top);
    path.lineTo(halfWidth, shoulder);
    path.cubicTo(halfWidth, 24 - inset * 0.5, 12, 36 - inset, 0, point);
    path.cubicTo(-12, 36 - inset, -halfWidth, 24 - inset * 0.5, -halfWidth, shoulder);
    path.closeSubpath();
    return path;
}

QLinearGradient goldGradient(QPointF from, QPointF to) {
    QLinearGradient gradient(from, to);
    gradient.setColorAt(0.0, ArtPalette::goldLight());
    gradient.setColorAt(0.45, ArtPalette::gold());
    gradient.setColorAt(0.55, ArtPalette::goldDark());
    gradient.setColorAt(1.0, ArtPalette::gold());
    return gradient;
}

// Eight corners 45 degrees apart alternate between the two radii, which makes four points. The
// first angle is straight up, because y grows downwards.
QPainterPath starPath(QPointF centre, double outer, double inner) {
    QPainterPath path;
    for (int i = 0; i < 8; ++i) {
        const double angle = -std::numbers::pi / 2 + i * std::numbers::pi / 4;
        const double radius = i % 2 == 0 ? outer : inner;
        const QPointF point = centre + QPointF(std::cos(angle) * radius, std::sin(angle) * radius);
        if (i == 0)
            path.moveTo(point);
        else
            path.lineTo(point);
    }
    path.closeSubpath();
    return path;
}

} // namespace

void EmblemPainter::paint(QPainter& painter, const QRectF& bounds) {
    // The shorter side sets the scale, so an oblong rectangle gets an undistorted crest in its
    // middle: 200 x 80 gives a unit of 0.8.
    const double side = std::min(bounds.width(), bounds.height());
    const double unit = side / DESIGN_SIZE;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(bounds.center());
    painter.scale(unit, unit);

    paintSword(painter, unit, false);
    paintSword(painter, unit, true);
    paintShield(painter, unit);
    paintKeep(painter, unit);
    painter.restore();
}

void EmblemPainter::paintSword(QPainter& painter, double unit, bool mirrored) {
    painter.save();
    // The flip acts on the drawing before the turn does, so the second sword mirrors the first,
    // uneven steel shading included. After the turn the tip lies about 42 units out on both axes,
    // within the design's half side of 50.
    painter.rotate(mirrored ? -45 : 45);
    if (mirrored)
        painter.scale(-1, 1);
    // Along the y axis: tip at -60, crossguard at 38, pommel at 54; the crest's corners show the tips
    // above the shield's shoulders and the hilts below them.
    QPainterPath blade;
    blade.moveTo(0, -60);
    blade.lineTo(3.6, -52);
    blade.lineTo(3.6, 37);
    blade.lineTo(-3.6, 37);
    blade.lineTo(-3.6, -52);
    blade.closeSubpath();
    QLinearGradient steel(-3.6, 0, 3.6, 0);
    steel.setColorAt(0.0, ArtPalette::steelDark());
    steel.setColorAt(0.45, ArtPalette::steelLight());
    steel.setColorAt(0.55, ArtPalette::steel());
    steel.setColorAt(1.0, ArtPalette::steelDark());
    // Pen widths are scaled with the drawing, so 0.5 / unit stands for half a pixel on an
    // otherwise unscaled painter. At a unit of 0.8 it gives 0.625 and wins over 0.6; at a unit of
    // 2 it gives 0.25, and 0.6 applies.
    painter.setPen(QPen(QColor(30, 32, 40, 200), std::max(0.6, 0.5 / unit)));
    painter.setBrush(steel);
    painter.drawPath(blade);
    painter.setPen(QPen(QColor(60, 66, 80, 160), 0.9));
    painter.drawLine(QPointF(0, -48), QPointF(0, 34)); // the fuller

    painter.setPen(QPen(ArtPalette::goldDark(), 0.8));
    painter.setBrush(goldGradient(QPointF(0, 36), QPointF(0, 41)));
    painter.drawRoundedRect(QRectF(-11, 36.5, 22, 4.5), 2, 2); // crossguard
    painter.setBrush(QColor(58, 34, 22));
    painter.drawRoundedRect(QRectF(-2.4, 41, 4.8, 9), 1.2, 1.2); // grip
    painter.setBrush(goldGradient(QPointF(-3, 50), QPointF(3, 56)));
    painter.drawEllipse(QPointF(0, 53), 3.4, 3.4); // pommel
    painter.restore();
}

void EmblemPainter::paintShield(QPainter& painter, double unit) {
    // A soft shadow lifts the shield off the swords.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 70));
    painter.drawPath(shieldPath(-1.5).translated(1.5, 2.5));

    painter.setBrush(goldGradient(QPointF(-30, -36), QPointF(30, 44)));
    painter.setPen(QPen(ArtPalette::goldDark(), std::max(0.8, 0.6 / unit)));
    painter.drawPath(shieldPath(0));

    QRadialGradient field(QPointF(-10, -18), 60);
    field.setColorAt(0.0, ArtPalette::crimsonLight());
    field.setColorAt(0.55, ArtPalette::crimson());
    field.setColorAt(1.0, ArtPalette::crimsonDeep());
    painter.setBrush(field);
    painter.setPen(QPen(QColor(40, 6, 8), 0.8));
    painter.drawPath(shieldPath(5));

    // A sheen across the upper left, as on enamel.
    QLinearGradient sheen(QPointF(-25, -30), QPointF(10, 10));
    sheen.setColorAt(0.0, QColor(255, 255, 255, 70));
    sheen.setColorAt(1.0, QColor(255, 255, 255, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(sheen);
    QPainterPath upper;
    upper.addRect(QRectF(-40, -40, 80, 38));
    // Cut to the same inset as the crimson field, so the sheen stays off the gold rim.
    painter.drawPath(shieldPath(5).intersected(upper));
}

void EmblemPainter::paintKeep(QPainter& painter, double unit) {
    QPainterPath keep;
    keep.addRect(QRectF(-12, -4, 24, 27));
    // Three merlons on the battlement.
    for (int i = 0; i < 3; ++i)
        keep.addRect(QRectF(-13 + i * 10.5, -11, 5, 7.5));
    keep.addRect(QRectF(-14.5, -5, 29, 3.5));
    keep = keep.simplified();

    QPainterPath gate;
    gate.moveTo(-5, 23);
    gate.lineTo(-5, 13);
    // A negative sweep runs clockwise: from the left jamb at (-5, 13) over the top at y = 8 to the
    // right jamb at (5, 13).
    gate.arcTo(QRectF(-5, 8, 10, 10), 180, -180);
    gate.lineTo(5, 23);
    gate.closeSubpath();
    QPainterPath slit;
    slit.addRoundedRect(QRectF(-1.3, 0, 2.6, 6), 1.2, 1.2);

    painter.setBrush(goldGradient(QPointF(-13, -15), QPointF(13, 22)));
    painter.setPen(QPen(ArtPalette::goldDark(), std::max(0.7, 0.5 / unit)));
    // Gate and slit are cut out, not painted, so the shield's crimson shows through them.
    painter.drawPath(keep.subtracted(gate).subtracted(slit));

    painter.setBrush(goldGradient(QPointF(-5, -27), QPointF(5, -17)));
    painter.drawPath(starPath(QPointF(0, -21), 6, 2.2));
}

} // namespace tools::artwork
