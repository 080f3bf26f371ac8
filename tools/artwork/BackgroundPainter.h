#pragma once

#include <QImage>

namespace tools::artwork {

// The wizard's backdrop, 620 x 418, the whole window: aged parchment, light where the frame writes
// its black title and step list, the crest in the side column, the land of Vorn in sepia along the
// bottom, and darker edges.
class BackgroundPainter {
public:
    static constexpr int WIDTH = 620;
    static constexpr int HEIGHT = 418;

    static QImage render();

private:
    static void paintParchment(QPainter& painter);
    static void paintBorderlands(QPainter& painter);
    static void paintCrest(QPainter& painter);
};

} // namespace tools::artwork
