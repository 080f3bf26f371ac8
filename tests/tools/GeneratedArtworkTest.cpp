// The pictures the build draws: each decodes, has the size its place in the wizard needs, and keeps
// the frame's black text readable where the frame writes it.

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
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

} // namespace
