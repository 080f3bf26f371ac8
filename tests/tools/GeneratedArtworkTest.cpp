// The pictures the build draws: each decodes, has the size its place in the wizard needs, keeps the
// frame's black text readable where the frame writes it, and shows its castle as one solid shape.

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QString>

namespace {

QImage load(const char* name) {
    return QImage(QString(VORN_BUNDLE_RESOURCES) + "/" + name);
}

struct ArtworkCase {
    const char* file;
    int width;
    int height;
    bool transparentCorners; // drawn on a transparent ground, so that it sits on any page
};

const ArtworkCase CASES[] = {
    {"background.jpg", 620, 418, false}, // the whole wizard window
    {"welcome.jpg", 416, 329, false},    // the page area inside its 1-pixel border
    {"success.png", 128, 128, true},     {"warning.png", 128, 128, true},       {"bluedot.png", 12, 12, true},
    {"graydot.png", 12, 12, true},       {"graydotdisabled.png", 12, 12, true}, {"icon.png", 48, 48, true},
    {"foldericon.png", 32, 32, true},
};

TEST(GeneratedArtworkTest, EveryPictureDecodesAtTheSizeItsPlaceNeeds) {
    for (const auto& artwork : CASES) {
        const QImage image = load(artwork.file);
        ASSERT_FALSE(image.isNull()) << artwork.file << " does not decode";
        EXPECT_EQ(image.width(), artwork.width) << artwork.file;
        EXPECT_EQ(image.height(), artwork.height) << artwork.file;
        if (artwork.transparentCorners) {
            EXPECT_TRUE(image.hasAlphaChannel()) << artwork.file;
            EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << artwork.file;
            EXPECT_EQ(qAlpha(image.pixel(image.width() - 1, 0)), 0) << artwork.file;
        }
    }
}

double meanLightness(const QImage& image, const QRect& area) {
    double sum = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            sum += QColor(image.pixel(x, y)).lightnessF();
    return sum / (area.width() * area.height());
}

TEST(GeneratedArtworkTest, BackgroundIsLightWhereTheFrameWritesBlackText) {
    const QImage background = load("background.jpg");
    ASSERT_FALSE(background.isNull());
    const QRect title(183, 8, 400, 22);  // the page title at 183, 11
    const QRect steps(20, 56, 155, 125); // five markers and names from 23, 63
    EXPECT_GT(meanLightness(background, title), 0.75);
    EXPECT_GT(meanLightness(background, steps), 0.75);
}

TEST(GeneratedArtworkTest, StepMarkersAreBlueForTheCurrentStepAndGreyOtherwise) {
    const QColor current(load("bluedot.png").pixel(6, 7));
    const QColor visited(load("graydot.png").pixel(6, 7));
    const QColor ahead(load("graydotdisabled.png").pixel(6, 7));
    EXPECT_GT(current.blue(), current.red() + 60);
    for (const QColor& grey : {visited, ahead})
        EXPECT_LT(std::abs(grey.red() - grey.blue()), 12);
    EXPECT_GT(ahead.lightness(), visited.lightness() + 30) << "steps not yet reached are paler";
}

// The mean lightness of the 3 x 3 pixels around `at`: a JPEG's blocks blur single pixels.
int lightnessAround(const QImage& image, QPointF at) {
    const QPoint centre = at.toPoint();
    return static_cast<int>(meanLightness(image, QRect(centre - QPoint(1, 1), QSize(3, 3))) * 255);
}

// Where a picture stands its castle: the foot of the gate and the castle's height, whose hundredth
// is the castle's unit.
struct CastlePlace {
    const char* file;
    QPointF gate;
    double height;

    QPointF at(double x, double y) const { return gate + QPointF(x, y) * (height / 100); }
};

const CastlePlace CASTLES[] = {
    {"welcome.jpg", {94, 219.75}, 72}, // black on the crag against the evening sky
    {"background.jpg", {96, 382}, 52}, // in sepia ink at the foot of the side column
};

// Points of the castle in its own units (x right of the gate's middle, y below its foot): the
// wall where each tower stands in it, the wall between towers, and the wall around the gate.
struct CastlePoint {
    const char* where;
    double x;
    double y;
};

const CastlePoint SOLID_POINTS[] = {
    {"wall under the left wall tower", -38, -11},
    {"wall under the keep", -12, -11},
    {"wall under the slender tower", 10, -11},
    {"wall under the right wall tower", 30, -11},
    {"wall under the small spire", 43, -11},
    {"wall between wall tower and keep", -27, -11},
    {"wall between slender tower and wall tower", 20, -11},
    {"wall above the gate", 0, -18},
    {"wall left of the gate", -8, -4},
    {"wall right of the gate", 8, -4},
};

const CastlePoint GATE_POINTS[] = {
    {"gate below the arch", 0, -5},
    {"gate under the arch", 0, -10},
};

TEST(GeneratedArtworkTest, TheCastleIsSolidWhereItsPartsOverlapAndOpenOnlyInItsGate) {
    // The ink is darker than anything behind it, so a hollow shows as a lighter spot.
    constexpr int SAME_INK = 12;
    constexpr int SEEN_THROUGH = 25;
    for (const auto& castle : CASTLES) {
        const QImage image = load(castle.file);
        ASSERT_FALSE(image.isNull()) << castle.file;
        // High in the keep, clear of every other part: the castle's own colour in this picture.
        const int ink = lightnessAround(image, castle.at(-12, -45));
        for (const auto& point : SOLID_POINTS)
            EXPECT_LE(lightnessAround(image, castle.at(point.x, point.y)), ink + SAME_INK)
                << castle.file << ": " << point.where << " is hollow";
        for (const auto& point : GATE_POINTS)
            EXPECT_GE(lightnessAround(image, castle.at(point.x, point.y)), ink + SEEN_THROUGH)
                << castle.file << ": " << point.where << " is filled";
    }
}

} // namespace
