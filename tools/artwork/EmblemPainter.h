#pragma once

#include <QRectF>

class QPainter;

namespace tools::artwork {

// The game's crest: a crimson heater shield rimmed in gold, bearing a golden keep under a star, with
// two swords crossed behind it. Drawn to fit any rectangle, from the About icon to the wizard's side.
class EmblemPainter {
public:
    static void paint(QPainter& painter, const QRectF& bounds);

private:
    static void paintSword(QPainter& painter, double unit, bool mirrored);
    static void paintShield(QPainter& painter, double unit);
    static void paintKeep(QPainter& painter, double unit);
};

} // namespace tools::artwork
