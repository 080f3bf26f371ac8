#pragma once

#include <optional>
#include <string>

class QWidget;

namespace install::ui {

// The platform's folder panel, as the folder chooser's "Browse..." button and the CD prompt use it.
// Nothing is kept between uses.
class FolderDialog {
public:
    FolderDialog() = delete;

    // Shows the modal panel over `parent` (none: over no window), opening at `startFolder`. Answers
    // the absolute path of the folder chosen, or none when the user cancelled.
    static std::optional<std::string> chooseFolder(QWidget* parent, const std::string& startFolder);
};

} // namespace install::ui
