/*
 * Checks the box around the tools check box: first its contents and look without showing it, then
 * where its CenterLayout puts the check box once it sits in a shown page.
 */
#include "install/ui/ToolsOptionBox.h"
#include "install/ui/CenterLayout.h"

#include "WidgetTestSupport.h"

#include <QCheckBox>

#include <gtest/gtest.h>

using install::ui::CenterLayout;
using install::ui::ToolsOptionBox;

namespace {

class ToolsOptionBoxTest : public testsupport::WidgetTest {};

TEST_F(ToolsOptionBoxTest, HoldsOneTickedTransparentCheckBoxInATitlelessBox) {
    ToolsOptionBox box;
    QCheckBox* checkBox = box.toolsCheckBox();
    ASSERT_NE(checkBox, nullptr);
    EXPECT_EQ(checkBox->text(), "Install Map Making Tools and Documentation");
    EXPECT_TRUE(checkBox->isChecked());
    EXPECT_FALSE(checkBox->autoFillBackground());
    EXPECT_EQ(checkBox->parentWidget(), &box);
    // The search is recursive, but a layout is no QWidget and does not count.
    EXPECT_EQ(box.findChildren<QWidget*>().size(), 1) << "the check box is the box's only child";

    EXPECT_TRUE(box.title().isEmpty());
    EXPECT_FALSE(box.isFlat()) << "drawn as the style's group box frame";
    EXPECT_FALSE(box.autoFillBackground());
    EXPECT_NE(dynamic_cast<CenterLayout*>(box.layout()), nullptr);
}

TEST_F(ToolsOptionBoxTest, CentresTheCheckBoxAtItsPreferredSizeInsideTheFrame) {
    QWidget page;
    auto* box = new ToolsOptionBox;
    // From here on the page owns the box and deletes it.
    box->setParent(&page);
    box->setGeometry(39, 153, 325, 64);
    page.resize(418, 331);
    page.show();
    // Lets pending layout work finish before geometry is read.
    QApplication::processEvents();

    const QCheckBox& checkBox = *box->toolsCheckBox();
    const QRect inside = box->contentsRect();
    const QRect placed = checkBox.geometry();
    EXPECT_EQ(placed.size(), checkBox.sizeHint());
    EXPECT_TRUE(inside.contains(placed)) << "within the frame";
    // Centred, the halving truncating, as CenterLayout places a child.
    EXPECT_EQ(placed.left() - inside.left(), (inside.width() - placed.width()) / 2);
    EXPECT_EQ(placed.top() - inside.top(), (inside.height() - placed.height()) / 2);
}

} // namespace
