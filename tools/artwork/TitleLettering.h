#pragma once

#include <QRectF>
#include <QString>

class QPainter;

namespace tools::artwork {

// The game's name in carved gold capitals, and the spaced small capitals beneath it.
class TitleLettering {
public:
    // Centred in `area`, `pixelSize` pixels high.
    static void paint(QPainter& painter, const QRectF& area, const QString& text, int pixelSize);
    static void paintSubtitle(QPainter& painter, const QRectF& area, const QString& text);
};

} // namespace tools::artwork
