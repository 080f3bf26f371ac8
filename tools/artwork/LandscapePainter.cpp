#include "LandscapePainter.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cmath>

namespace tools::artwork {

namespace {

struct Tower {
    double x; // centre, in castle units (the castle is 100 units tall)
    double width;
    double height; // of the wall part
    bool spire;
};

// Left to right: a low wall tower, the great keep with its spire, a slender tower, a wall tower.
constexpr Tower TOWERS[] = {
    {-38, 12, 38, false}, {-12, 20, 62, true}, {10, 11, 70, true}, {30, 13, 44, false}, {44, 9, 30, true}};

QPainterPath solid(QPainterPath path) {
    path.setFillRule(Qt::WindingFill);
    return path;
}

QPainterPath rectangle(const QRectF& area) {
    QPainterPath path;
    path.addRect(area);
    return solid(path);
}

QPainterPath towerPath(const Tower& tower) {
    const double left = tower.x - tower.width / 2;
    QPainterPath path = rectangle(QRectF(left, -tower.height, tower.width, tower.height));
    if (tower.spire) {
        QPainterPath roof;
        roof.moveTo(left - 1.5, -tower.height);
        roof.lineTo(tower.x, -tower.height - tower.width * 1.5);
        roof.lineTo(left + tower.width + 1.5, -tower.height);
        roof.closeSubpath();
        path = path.united(solid(roof));
    } else {
        const double merlon = tower.width / 5;
        for (int i = 0; i < 3; ++i)
            path = path.united(
                rectangle(QRectF(left + i * 2 * merlon, -tower.height - merlon * 1.2, merlon, merlon * 1.2)));
    }
    return path;
}

} // namespace

QPainterPath LandscapePainter::ridge(const QRectF& area, quint32 seed, int peaks, double roughness) {
    QRandomGenerator random(seed);
    const int steps = peaks * 16;
    QVector<double> heights(steps + 1);
    // Broad peaks from a few sine waves, then fine crags on top.
    const double phaseA = random.bounded(6.28), phaseB = random.bounded(6.28);
    for (int i = 0; i <= steps; ++i) {
        const double t = static_cast<double>(i) / steps;
        const double broad =
            0.5 + 0.32 * std::sin(t * peaks * 3.1416 + phaseA) + 0.18 * std::sin(t * peaks * 7.3 + phaseB);
        heights[i] = broad + roughness * (random.generateDouble() - 0.5);
    }
    QPainterPath path;
    path.moveTo(area.left(), area.bottom());
    for (int i = 0; i <= steps; ++i) {
        const double x = area.left() + area.width() * i / steps;
        const double y = area.top() + area.height() * 0.66 * (1.0 - std::clamp(heights[i], 0.0, 1.0));
        path.lineTo(x, y);
    }
    path.lineTo(area.right(), area.bottom());
    path.closeSubpath();
    return path;
}

QPainterPath LandscapePainter::castle(QPointF base, double height) {
    // The parts overlap (towers stand in the wall, merlons on it), so they are united one by one: a
    // path of overlapping subpaths filled odd-even would leave every overlap hollow.
    QPainterPath castle = rectangle(QRectF(-46, -22, 92, 22)); // curtain wall
    for (int i = 0; i < 15; ++i)
        castle = castle.united(rectangle(QRectF(-46 + i * 6.4, -25, 3.2, 3)));
    for (const auto& tower : TOWERS)
        castle = castle.united(towerPath(tower));
    QPainterPath arch;
    arch.addEllipse(QRectF(-5, -14, 10, 12));
    const QPainterPath gate = solid(arch).united(rectangle(QRectF(-5, -8, 10, 8)));
    castle = castle.subtracted(gate);

    const double scale = height / 100.0;
    QTransform transform;
    transform.translate(base.x(), base.y());
    transform.scale(scale, scale);
    return transform.map(castle);
}

QVector<QRectF> LandscapePainter::castleWindows(QPointF base, double height) {
    const double scale = height / 100.0;
    // Window slits in the keep and the towers, in castle units.
    const QRectF units[] = {{-15, -52, 2.2, 5}, {-9, -52, 2.2, 5},   {-12, -38, 2.2, 5}, {9, -60, 2, 5},
                            {9, -44, 2, 5},     {29, -34, 2.2, 4.5}, {-39, -30, 2, 4.5}};
    QVector<QRectF> windows;
    for (const auto& unit : units)
        windows.push_back(QRectF(base.x() + unit.x() * scale, base.y() + unit.y() * scale,
                                 std::max(1.0, unit.width() * scale), std::max(1.5, unit.height() * scale)));
    return windows;
}

} // namespace tools::artwork
