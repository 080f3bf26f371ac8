/*
 * Builds the group box around a check box that starts out ticked.
 */
#include "install/ui/ToolsOptionBox.h"

#include "install/ui/CenterLayout.h"

#include <QCheckBox>

namespace install::ui {

ToolsOptionBox::ToolsOptionBox() : toolsCheckBox_(new QCheckBox(QString::fromLatin1(CHECK_BOX_TEXT))) {
    toolsCheckBox_->setAutoFillBackground(false);
    toolsCheckBox_->setChecked(true);

    // The page's background shows through both.
    setAutoFillBackground(false);
    auto* layout = new CenterLayout(this);
    // The check box was made without a parent; joining the layout gives it this box as parent.
    layout->addWidget(toolsCheckBox_);
}

ToolsOptionBox::~ToolsOptionBox() = default;

} // namespace install::ui
