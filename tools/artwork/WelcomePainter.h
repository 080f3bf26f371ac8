#pragma once

#include <QImage>

namespace tools::artwork {

// The welcome picture that fills the first page: the crest and the game's name over a night sky,
// a castle on its crag and mountains against the last light.
class WelcomePainter {
public:
    static constexpr int WIDTH = 416;
    static constexpr int HEIGHT = 329;

    static QImage render();
};

} // namespace tools::artwork
