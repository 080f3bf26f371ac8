#pragma once

#include <QPainterPath>
#include <QRectF>
#include <QVector>

namespace tools::artwork {

// Silhouettes of the land of Vorn: mountain ridges and a castle on its crag.
class LandscapePainter {
public:
    // A ridge across `area` closed along its bottom edge: peaks between its top and about two thirds
    // down, the same shape for the same seed.
    static QPainterPath ridge(const QRectF& area, quint32 seed, int peaks, double roughness);
    // A castle whose gate stands at `base`, `height` pixels tall from base to the highest spire.
    static QPainterPath castle(QPointF base, double height);
    // The castle's lit windows, for the same base and height.
    static QVector<QRectF> castleWindows(QPointF base, double height);
};

} // namespace tools::artwork
