#pragma once

#include <QImage>

namespace tools::artwork {

// The small round markers of the wizard's step list: a glossy blue bead for the current step, a grey
// one for steps already visited, a pale flat one for steps still ahead.
class StepDotPainter {
public:
    static constexpr int SIZE = 12;
    enum class Style { Current, Visited, Ahead };

    static QImage render(Style style);
};

} // namespace tools::artwork
