/*
 * Draws lettering as filled paths instead of plain text, so that it can carry outlines, shadows
 * and gradients. paint and paintSubtitle both get a font from serif and a placed path from
 * centredText, then layer dark shapes under the gold ones. The area only gives the centre: nothing
 * shrinks or clips the text, so a text too wide for it runs past its sides.
 */
#include "TitleLettering.h"

#include "ArtPalette.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace tools::artwork {

namespace {

QFont serif(int pixelSize, QFont::Weight weight, double spacing) {
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setStyleHint(QFont::Serif);
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    font.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
    return font;
}

// The text as a path whose ink is centred in `area`.
QPainterPath centredText(const QRectF& area, const QString& text, const QFont& font) {
    QPainterPath path;
    path.addText(0, 0, font, text);
    // Centring goes by the box around the drawn outlines, not by font metrics, so room for
    // descenders or the spacing after the last letter does not push the text off centre.
    const QRectF ink = path.boundingRect();
    return path.translated(area.center() - ink.center());
}

} // namespace

void TitleLettering::paint(QPainter& painter, const QRectF& area, const QString& text, int pixelSize) {
    const QPainterPath letters = centredText(area, text, serif(pixelSize, QFont::Bold, pixelSize * 0.12));
    const QRectF ink = letters.boundingRect();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);

    // A dark halo and a drop shadow keep the gold legible on any sky.
    painter.setBrush(Qt::NoBrush);
    // The pen is centred on the outline, so 3.5 of its 7 units spread outside the letters. The
    // gold drawn later covers the inner half.
    painter.setPen(QPen(QColor(0, 0, 0, 90), 7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(letters);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 150));
    painter.drawPath(letters.translated(2, 3));

    // The gradient spans the letters themselves, not the area, so the sharp change from gold to
    // dark gold falls at half their height.
    QLinearGradient gold(ink.topLeft(), ink.bottomLeft());
    gold.setColorAt(0.0, ArtPalette::goldLight());
    gold.setColorAt(0.48, ArtPalette::gold());
    gold.setColorAt(0.52, ArtPalette::goldDark());
    gold.setColorAt(1.0, ArtPalette::gold());
    painter.setBrush(gold);
    painter.setPen(QPen(QColor(70, 44, 12), 1.2));
    painter.drawPath(letters);
    painter.restore();
}

void TitleLettering::paintSubtitle(QPainter& painter, const QRectF& area, const QString& text) {
    const QPainterPath letters = centredText(area, text, serif(13, QFont::DemiBold, 4));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 140));
    painter.drawPath(letters.translated(1, 1.5));
    painter.setBrush(ArtPalette::goldLight());
    painter.drawPath(letters);

    // Fine rules to either side, fading outwards.
    const QRectF ink = letters.boundingRect();
    const double y = ink.center().y();
    // The loop runs for -1 and 1 only, left then right. With letters from x = 100 to 300, the left
    // rule goes from 90 to 20 and the right one from 310 to 380.
    for (int side = -1; side <= 1; side += 2) {
        const double inner = side < 0 ? ink.left() - 10 : ink.right() + 10;
        const double outer = inner + side * 70;
        QLinearGradient fade(QPointF(inner, y), QPointF(outer, y));
        fade.setColorAt(0.0, ArtPalette::gold());
        fade.setColorAt(1.0, QColor(214, 166, 66, 0));
        painter.setPen(QPen(QBrush(fade), 1.2));
        painter.drawLine(QPointF(inner, y), QPointF(outer, y));
    }
    painter.restore();
}

} // namespace tools::artwork
