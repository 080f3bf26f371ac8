/*
 * Checks how CenterLayout sizes and places its one child, using a stub widget whose preferred size
 * each test sets. The parameterized cases call setGeometry directly and compare the child's
 * rectangle with one worked out by hand. The fixture tests after them cover the reported sizes, a
 * shown container that Qt itself lays out, and the exception raised for a wrong number of
 * children.
 */
#include "install/ui/CenterLayout.h"

#include "WidgetTestSupport.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <stdexcept>

using install::ui::CenterLayout;

namespace {

// A child whose preferred size the test chooses.
class SizedChild : public QWidget {
public:
    explicit SizedChild(QSize preferred) : preferred_(preferred) {}
    QSize sizeHint() const override { return preferred_; }
    // Fixed and unlike any preferred size used here, so a layout that read the wrong hint would
    // fail the size test.
    QSize minimumSizeHint() const override { return QSize(3, 2); }

private:
    QSize preferred_;
};

struct Placement {
    const char* name;
    QSize preferred;
    QRect expected; // in a container of 100 x 60 with insets left 3, top 2, right 5, bottom 4
};

void PrintTo(const Placement& placement, std::ostream* out) {
    *out << placement.name;
}

// WithParamInterface only adds the parameter; TestWithParam would bring in a second testing::Test
// base beside the one the widget fixture already supplies.
class CenterLayoutTest : public testsupport::WidgetTest, public ::testing::WithParamInterface<Placement> {};

TEST_P(CenterLayoutTest, PlacesTheChild) {
    QWidget container;
    auto* layout = new CenterLayout(&container);
    // The order is left, top, right, bottom: 100 - 3 - 5 leaves 92 across and 60 - 2 - 4 leaves 54
    // down.
    layout->setContentsMargins(3, 2, 5, 4);
    auto* child = new SizedChild(GetParam().preferred);
    // Adding the child also makes the container its parent, so the container on the stack destroys
    // both child and layout.
    layout->addWidget(child);
    // Available room: 92 x 54.
    layout->setGeometry(QRect(0, 0, 100, 60));
    EXPECT_EQ(child->geometry(), GetParam().expected);
}

// Each expected corner is the inset plus half the spare room. For a width of 41, (92 - 41) / 2 =
// 25; for 93, -1 / 2 truncates to 0; for 94, -2 / 2 = -1 is negative and the child is cut to 92.
INSTANTIATE_TEST_SUITE_P(
    Sizes, CenterLayoutTest,
    ::testing::Values(Placement{"Centred", QSize(40, 20), QRect(3 + 26, 2 + 17, 40, 20)},
                      Placement{"OddRoomRoundsDown", QSize(41, 21), QRect(3 + 25, 2 + 16, 41, 21)},
                      Placement{"ExactFit", QSize(92, 54), QRect(3, 2, 92, 54)},
                      // One pixel too large: the halving truncates to 0, the child keeps its size.
                      Placement{"OnePixelTooWide", QSize(93, 20), QRect(3, 2 + 17, 93, 20)},
                      Placement{"OnePixelTooHigh", QSize(40, 55), QRect(3 + 26, 2, 40, 55)},
                      // Two or more too large: the child takes exactly the available room.
                      Placement{"TwoPixelsTooWide", QSize(94, 20), QRect(3, 2 + 17, 92, 20)},
                      Placement{"MuchTooLarge", QSize(500, 300), QRect(3, 2, 92, 54)}),
    [](const ::testing::TestParamInfo<Placement>& info) { return std::string(info.param.name); });

class CenterLayoutSizesTest : public testsupport::WidgetTest {};

TEST_F(CenterLayoutSizesTest, SizesAreTheChildsWithoutTheInsets) {
    QWidget container;
    auto* layout = new CenterLayout(&container);
    layout->setContentsMargins(7, 7, 7, 7);
    layout->addWidget(new SizedChild(QSize(40, 20)));
    // Counting the insets would give 54 x 34 here, and 17 x 16 for the minimum.
    EXPECT_EQ(layout->sizeHint(), QSize(40, 20));
    EXPECT_EQ(layout->minimumSize(), QSize(3, 2));
}

TEST_F(CenterLayoutSizesTest, StartsWithoutInsetsAndCentresInARealContainer) {
    QWidget container;
    auto* layout = new CenterLayout(&container);
    EXPECT_EQ(layout->contentsMargins(), QMargins(0, 0, 0, 0));
    auto* child = new SizedChild(QSize(30, 10));
    layout->addWidget(child);
    container.resize(131, 51);
    container.show();
    layout->activate();
    // (131 - 30) / 2 = 50 and (51 - 10) / 2 = 20, both rounded down from odd room.
    EXPECT_EQ(child->geometry(), QRect(50, 20, 30, 10));
}

TEST_F(CenterLayoutSizesTest, NoChildOrTwoChildrenIsALayoutError) {
    for (int children : {0, 2}) {
        QWidget container;
        auto* layout = new CenterLayout(&container);
        for (int i = 0; i < children; ++i)
            layout->addWidget(new SizedChild(QSize(10, 10)));
        // The unary plus turns each captureless lambda into a plain function pointer, giving the
        // braced list one element type to deduce.
        for (auto operation :
             {+[](CenterLayout& l) { l.sizeHint(); }, +[](CenterLayout& l) { l.minimumSize(); },
              +[](CenterLayout& l) { l.setGeometry(QRect(0, 0, 50, 50)); }}) {
            try {
                operation(*layout);
                // Reached only if nothing was thrown; it records a failure without ending the
                // loop, so the remaining operations still run.
                ADD_FAILURE() << "no error with " << children << " children";
            } catch (const std::logic_error& error) {
                EXPECT_STREQ(error.what(), "CenterLayout must have exactly one component");
            }
        }
        EXPECT_EQ(layout->count(), children) << "adding does nothing but hold the child";
    }
}

} // namespace
