/*
 * Paints a small glossy bead for a step marker. tonesOf turns the style into three colours and a
 * shine strength, and render draws the same layers for every style: shadow, shaded body, bright
 * spot. A new look therefore needs only new tones.
 */
#include "StepDotPainter.h"

#include <QPainter>
#include <QRadialGradient>

namespace tools::artwork {

namespace {

struct Tones {
    QColor highlight, body, rim;
    int shine; // alpha of the specular spot
};

Tones tonesOf(StepDotPainter::Style style) {
    switch (style) {
    case StepDotPainter::Style::Current:
        return {{150, 200, 255}, {38, 108, 222}, {18, 56, 140}, 230};
    case StepDotPainter::Style::Visited:
        return {{214, 214, 214}, {136, 136, 136}, {92, 92, 92}, 180};
    // Ahead is handled here along with any value outside the enum, so the function returns tones
    // in every case.
    default:
        return {{236, 236, 236}, {206, 206, 206}, {172, 172, 172}, 90};
    }
}

} // namespace

QImage StepDotPainter::render(Style style) {
    QImage image(SIZE, SIZE, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const Tones tones = tonesOf(style);
    const QPointF centre(SIZE / 2.0, SIZE / 2.0);
    // With a SIZE of 12 the radius is 5, and the free pixel around the bead leaves room for its
    // outline and the shadow.
    const double radius = SIZE / 2.0 - 1.0;

    // A faint shadow below makes the bead sit on the page.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 40));
    painter.drawEllipse(centre + QPointF(0, 0.6), radius + 0.5, radius + 0.5);

    // The light comes from the upper left: the gradient starts at (4.25, 3.75) and reaches 8
    // pixels. The bead's far edge is about 7.85 away, so the rim tone is reached just at the lower
    // right.
    QRadialGradient body(centre - QPointF(radius * 0.35, radius * 0.45), radius * 1.6);
    body.setColorAt(0.0, tones.highlight);
    body.setColorAt(0.55, tones.body);
    body.setColorAt(1.0, tones.rim);
    painter.setBrush(body);
    painter.setPen(QPen(tones.rim, 0.8));
    painter.drawEllipse(centre, radius, radius);

    QRadialGradient shine(centre - QPointF(radius * 0.3, radius * 0.5), radius * 0.55);
    shine.setColorAt(0.0, QColor(255, 255, 255, tones.shine));
    shine.setColorAt(1.0, QColor(255, 255, 255, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(shine);
    painter.drawEllipse(centre - QPointF(radius * 0.3, radius * 0.5), radius * 0.55, radius * 0.42);
    return image;
}

} // namespace tools::artwork
