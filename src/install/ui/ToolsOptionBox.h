#pragma once

#include <QGroupBox>

class QCheckBox;

namespace install::ui {

// The boxed map-tools option of the destination pages that install the game: one check box, ticked
// when the box is made, centred at its preferred size in a titleless group box, which the style
// draws as the platform's inset box.
class ToolsOptionBox : public QGroupBox {
    Q_OBJECT
public:
    static constexpr const char* CHECK_BOX_TEXT = "Install Map Making Tools and Documentation";

    ToolsOptionBox();
    ~ToolsOptionBox() override;

    // The pages read its state when they build a plan.
    QCheckBox* toolsCheckBox() const { return toolsCheckBox_; }

private:
    QCheckBox* toolsCheckBox_;
};

} // namespace install::ui
