/*
 * Paints the wizard's background in three layers, each over the one before: the parchment, the
 * sepia landscape along the bottom, then the page frame with the crest and title. The layers share
 * the painter passed in by render() and the page geometry in the constants below. The parchment
 * has to come first because it alone covers every pixel of the image.
 */
#include "BackgroundPainter.h"

#include "ArtPalette.h"
#include "EmblemPainter.h"
#include "LandscapePainter.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>

namespace tools::artwork {

namespace {

// Where the frame puts its own parts, so the artwork leaves them readable.
constexpr double SIDE_COLUMN = 181; // the page area starts here
constexpr double PAGE_TOP = 37;
constexpr double PAGE_WIDTH = 418;
constexpr double PAGE_HEIGHT = 331;
// 37 + 331 = 368; the landscape is placed relative to this line.
constexpr double PAGE_BOTTOM = PAGE_TOP + PAGE_HEIGHT;

} // namespace

void BackgroundPainter::paintParchment(QPainter& painter) {
    const QRectF area(0, 0, WIDTH, HEIGHT);
    QLinearGradient base(area.topLeft(), area.bottomRight());
    base.setColorAt(0.0, ArtPalette::parchmentLight());
    base.setColorAt(0.6, ArtPalette::parchment());
    base.setColorAt(1.0, ArtPalette::parchmentDark());
    painter.fillRect(area, base);

    // Fibres and specks of the sheet, too faint to disturb the text.
    QRandomGenerator random(418);
    // The fixed seed gives the same specks on every run. Adding, removing or reordering a call to
    // `random` changes all the specks that follow.
    for (int i = 0; i < 2600; ++i) {
        const QPointF at(random.bounded(double(WIDTH)), random.bounded(double(HEIGHT)));
        // bounded(3) yields 0, 1 or 2, so two specks in three are dark on average. Dark ones get
        // an alpha of 14 to 27, light ones 30 to 59.
        const bool dark = random.bounded(3) != 0;
        painter.setPen(QPen(dark ? QColor(120, 90, 50, 14 + random.bounded(14))
                                 : QColor(255, 252, 240, 30 + random.bounded(30)),
                            0.8));
        const double length = 1 + random.bounded(5.0);
        // The slant runs from -1 to 1, so the strokes stay mostly level.
        const double slant = random.bounded(2.0) - 1.0;
        painter.drawLine(at, at + QPointF(length, slant));
    }

    // Age darkens the edges of the sheet more than its middle.
    QRadialGradient vignette(QPointF(WIDTH * 0.42, HEIGHT * 0.36), WIDTH * 0.72);
    // The centre lies left of and above the middle, so the lower right corner darkens most. Beyond
    // the radius the gradient keeps its last colour.
    vignette.setColorAt(0.0, QColor(0, 0, 0, 0));
    vignette.setColorAt(0.7, QColor(80, 52, 24, 22));
    vignette.setColorAt(1.0, QColor(60, 36, 14, 110));
    painter.fillRect(area, vignette);
}

void BackgroundPainter::paintBorderlands(QPainter& painter) {
    // Along the bottom: the land in sepia ink, fading out towards the buttons on the right.
    QImage land(WIDTH, HEIGHT, QImage::Format_ARGB32_Premultiplied);
    // The land gets a transparent layer of its own, because the fade below scales the alpha of
    // whatever it covers and would otherwise wipe out the parchment too.
    land.fill(Qt::transparent);
    {
        // The enclosing braces end this painter before the layer is drawn onto the background.
        QPainter ink(&land);
        ink.setRenderHint(QPainter::Antialiasing);
        ink.setPen(Qt::NoPen);
        QColor far = ArtPalette::sepia();
        far.setAlpha(70);
        ink.setBrush(far);
        ink.drawPath(LandscapePainter::ridge(QRectF(0, PAGE_BOTTOM - 30, WIDTH, 80), 31, 5, 0.06));
        QColor near = ArtPalette::sepia();
        near.setAlpha(150);
        ink.setBrush(near);
        ink.drawPath(LandscapePainter::ridge(QRectF(0, PAGE_BOTTOM + 4, WIDTH, 50), 5, 6, 0.05));
        ink.drawPath(LandscapePainter::castle(QPointF(96, PAGE_BOTTOM + 14), 52));

        // DestinationIn keeps what is already drawn, multiplied by the new alpha, so it must
        // follow all the shapes. Only the alpha of the stops matters: the near ridge's 150 stays
        // 150 at the left edge and falls to about 150 * 40 / 255 = 24 at three quarters of the
        // width.
        ink.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        QLinearGradient fade(QPointF(0, 0), QPointF(WIDTH, 0));
        fade.setColorAt(0.0, QColor(0, 0, 0, 255));
        fade.setColorAt(0.45, QColor(0, 0, 0, 200));
        fade.setColorAt(0.75, QColor(0, 0, 0, 40));
        fade.setColorAt(1.0, QColor(0, 0, 0, 20));
        ink.fillRect(land.rect(), fade);
    }
    painter.drawImage(0, 0, land);
}

void BackgroundPainter::paintCrest(QPainter& painter) {
    // A bronze frame a few pixels outside the page area's own border, with a diamond at each corner.
    const QRectF frame(SIDE_COLUMN - 4.5, PAGE_TOP - 4.5, PAGE_WIDTH + 9, PAGE_HEIGHT + 9);
    // The frame starts at 181 - 4.5 = 176.5 and 37 - 4.5 = 32.5. With antialiasing, a line one
    // pixel wide centred on a half coordinate fills exactly one row or column instead of blurring
    // over two.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(126, 88, 28, 120), 1));
    painter.drawRect(frame);
    painter.setPen(QPen(QColor(255, 250, 236, 140), 1));
    // Adding 1 to all four edges moves the rectangle down and right without shrinking it, which
    // gives the dark line a light edge like a bevel.
    painter.drawRect(frame.adjusted(1, 1, 1, 1));
    painter.setPen(QPen(ArtPalette::goldDark(), 0.8));
    painter.setBrush(ArtPalette::gold());
    for (const QPointF& corner :
         {frame.topLeft(), frame.topRight(), frame.bottomLeft(), frame.bottomRight()}) {
        QPainterPath diamond;
        diamond.moveTo(corner + QPointF(0, -4));
        diamond.lineTo(corner + QPointF(4, 0));
        diamond.lineTo(corner + QPointF(0, 4));
        diamond.lineTo(corner + QPointF(-4, 0));
        diamond.closeSubpath();
        painter.drawPath(diamond);
    }

    // The crest in the side column, below the five steps.
    const QRectF crest(SIDE_COLUMN / 2 - 58, 196, 116, 116);
    // The crest's centre is at x = 181 / 2 = 90.5. The aura's radius of 78 reaches from 12.5 to
    // 168.5, so it stays within the side column, and it fades to nothing at its rim.
    QRadialGradient aura(crest.center(), 78);
    aura.setColorAt(0.0, QColor(255, 246, 220, 150));
    aura.setColorAt(1.0, QColor(255, 246, 220, 0));
    // Without this the pen of the diamonds would draw a ring around the aura.
    painter.setPen(Qt::NoPen);
    painter.setBrush(aura);
    painter.drawEllipse(crest.center(), 78, 78);
    EmblemPainter::paint(painter, crest);

    QFont font(QStringLiteral("DejaVu Serif"));
    font.setPixelSize(15);
    font.setWeight(QFont::Bold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 3);
    // As a path, the title can be centred by its real outline rather than by font metrics, and
    // drawn twice in different colours.
    QPainterPath name;
    name.addText(0, 0, font, QStringLiteral("VORN II"));
    name.translate(QPointF(SIDE_COLUMN / 2, 330) - name.boundingRect().center());
    // The light copy goes first, slightly down and right, so the dark letters on top look pressed
    // into the sheet.
    painter.setBrush(QColor(255, 248, 230, 160));
    painter.drawPath(name.translated(0.8, 1));
    painter.setBrush(ArtPalette::crimsonDeep());
    painter.drawPath(name);
}

QImage BackgroundPainter::render() {
    // This format has no transparency and its pixels start undefined, which is why the first layer
    // must fill the whole area.
    QImage image(WIDTH, HEIGHT, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    paintParchment(painter);
    paintBorderlands(painter);
    paintCrest(painter);
    return image;
}

} // namespace tools::artwork
