/*
 * Composes the welcome picture from back to front: sky and stars, moon, ridges with a castle on
 * its crag, then the crest and the two lines of lettering. The scenery helpers share one painter
 * and rely on the state it is left in, so their order matters for more than what covers what. The
 * random generators have fixed or position-based seeds, so the picture does not change from run to
 * run.
 */
#include "WelcomePainter.h"

#include "ArtPalette.h"
#include "EmblemPainter.h"
#include "LandscapePainter.h"
#include "TitleLettering.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QRandomGenerator>

namespace tools::artwork {

namespace {

// Shared by paintSky, which ends its gradient here, and paintLand, which places its layers around
// it. At a height of 329 the horizon lies at y = 246.75.
constexpr double HORIZON = 0.75; // of the height

void paintSky(QPainter& painter, const QRectF& area) {
    QLinearGradient sky(area.topLeft(), QPointF(area.left(), area.top() + area.height() * HORIZON));
    sky.setColorAt(0.0, ArtPalette::night());
    sky.setColorAt(0.45, ArtPalette::dusk());
    sky.setColorAt(0.82, ArtPalette::ember());
    sky.setColorAt(1.0, ArtPalette::glow());
    painter.fillRect(area, sky);

    // A fixed seed gives the same stars every time. Adding, removing or moving a draw inside the
    // loop changes the stars that follow.
    QRandomGenerator random(1800);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 140; ++i) {
        const QPointF at(random.bounded(area.width()), random.bounded(area.height() * 0.42));
        // Stars grow fainter towards the horizon: full strength at the top edge, none at 42
        // percent of the height. Halfway down that range, an alpha between 60 and 229 becomes 30
        // to 114.
        const double fade = 1.0 - at.y() / (area.height() * 0.42);
        const int alpha = static_cast<int>((60 + random.bounded(170)) * fade);
        painter.setBrush(QColor(255, 244, 220, alpha));
        const double radius = random.bounded(10) == 0 ? 1.1 : 0.55;
        painter.drawEllipse(at, radius, radius);
    }
}

// Sets no pen of its own and counts on the one paintSky switched off; with a pen active, the halo
// and the spots would get outlines.
void paintMoon(QPainter& painter, QPointF centre, double radius) {
    QRadialGradient halo(centre, radius * 4);
    halo.setColorAt(0.0, QColor(255, 236, 200, 90));
    halo.setColorAt(1.0, QColor(255, 236, 200, 0));
    painter.setBrush(halo);
    painter.drawEllipse(centre, radius * 4, radius * 4);
    QRadialGradient disc(centre - QPointF(radius * 0.3, radius * 0.3), radius * 1.3);
    disc.setColorAt(0.0, QColor(255, 250, 236));
    disc.setColorAt(1.0, QColor(226, 208, 178));
    painter.setBrush(disc);
    painter.drawEllipse(centre, radius, radius);
    painter.setBrush(QColor(170, 150, 130, 60));
    painter.drawEllipse(centre + QPointF(radius * 0.25, radius * 0.1), radius * 0.28, radius * 0.22);
    painter.drawEllipse(centre + QPointF(-radius * 0.3, radius * 0.4), radius * 0.18, radius * 0.15);
}

void paintMist(QPainter& painter, const QRectF& band, QColor colour) {
    // The seed comes from the band's position, so bands in different places can differ while each
    // stays the same between runs. A band at left 0 and top 232.75 gives 1629.
    QRandomGenerator random(static_cast<quint32>(band.top() * 7 + band.left()));
    for (int i = 0; i < 6; ++i) {
        const QPointF centre(band.left() + random.bounded(band.width()), band.center().y());
        const double rx = band.width() * (0.18 + random.bounded(0.2)), ry = band.height() * 0.5;
        QRadialGradient cloud(centre, rx);
        cloud.setColorAt(0.0, colour);
        cloud.setColorAt(1.0, QColor(colour.red(), colour.green(), colour.blue(), 0));
        painter.setBrush(cloud);
        painter.save();
        painter.translate(centre);
        // Squeezes the circle of radius rx into an ellipse as high as the band. The save and
        // restore around it keep one cloud's shift and scale from adding to the next.
        painter.scale(1.0, ry / rx);
        painter.drawEllipse(QPointF(0, 0), rx, rx);
        painter.restore();
    }
}

void paintLand(QPainter& painter, const QRectF& area) {
    const double horizon = area.top() + area.height() * HORIZON;
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(112, 56, 70));
    painter.drawPath(
        LandscapePainter::ridge(QRectF(area.left(), horizon - 70, area.width(), 110), 7, 3, 0.05));
    paintMist(painter, QRectF(area.left(), horizon - 14, area.width(), 28), QColor(240, 150, 110, 70));
    painter.setBrush(QColor(62, 30, 48));
    painter.drawPath(
        LandscapePainter::ridge(QRectF(area.left(), horizon - 40, area.width(), 90), 11, 4, 0.08));

    // The crag and its castle on the left, black against the glow.
    const QColor near(22, 12, 22);
    painter.setBrush(near);
    QPainterPath crag;
    // The crag spans the full width and runs down to the bottom edge, behind the foreground ridge
    // that is painted last.
    crag.moveTo(area.left(), area.bottom());
    crag.lineTo(area.left(), horizon - 4);
    crag.cubicTo(area.left() + 30, horizon - 10, area.left() + 60, horizon - 28, area.left() + 96,
                 horizon - 28);
    crag.cubicTo(area.left() + 140, horizon - 28, area.left() + 180, horizon + 18, area.left() + 280,
                 horizon + 38);
    crag.cubicTo(area.left() + 340, horizon + 50, area.right() - 30, horizon + 60, area.right(),
                 horizon + 62);
    crag.lineTo(area.right(), area.bottom());
    crag.closeSubpath();
    painter.drawPath(crag);
    // One pixel below the crag's top at horizon - 28, so the gate's foot sinks into the rock. The
    // castle and its windows must get the same point and height, or the lights would miss the
    // towers.
    const QPointF gate(area.left() + 94, horizon - 27);
    constexpr double castleHeight = 72;
    painter.drawPath(LandscapePainter::castle(gate, castleHeight));
    painter.setBrush(QColor(255, 196, 110));
    for (const auto& window : LandscapePainter::castleWindows(gate, castleHeight))
        painter.drawRect(window);

    painter.setBrush(QColor(14, 8, 16));
    // This ridge's box ends at horizon + 128, below the picture's bottom edge, so its straight
    // lower side is never seen.
    painter.drawPath(
        LandscapePainter::ridge(QRectF(area.left(), horizon + 18, area.width(), 110), 23, 2, 0.04));
}

} // namespace

QImage WelcomePainter::render() {
    QImage image(WIDTH, HEIGHT, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area(0, 0, WIDTH, HEIGHT);
    // The image starts with undefined pixels and is not cleared; the sky fills all of it, so it
    // has to come first.
    paintSky(painter, area);
    paintMoon(painter, QPointF(WIDTH - 62, 58), 17);
    paintLand(painter, area);

    EmblemPainter::paint(painter, QRectF(WIDTH / 2.0 - 40, 10, 80, 80));
    TitleLettering::paint(painter, QRectF(0, 88, WIDTH, 52), "VORN II", 46);
    TitleLettering::paintSubtitle(painter, QRectF(0, 140, WIDTH, 20), "THE 1.8.0 UPDATE");
    return image;
}

} // namespace tools::artwork
