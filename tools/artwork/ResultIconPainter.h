#pragma once

#include <QImage>

namespace tools::artwork {

// The pictures of the two result pages: a gold-rimmed emerald seal with a check mark for success, an
// amber warning triangle for failure.
class ResultIconPainter {
public:
    static constexpr int SIZE = 128;

    static QImage renderSuccess();
    static QImage renderWarning();
};

} // namespace tools::artwork
