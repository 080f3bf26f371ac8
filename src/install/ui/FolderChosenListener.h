#pragma once

#include <string>

namespace install::ui {

// Told by a chooser of an existing installation which folder the user chose, once the chooser has
// accepted it and before it shows it. Called on the interface thread.
class FolderChosenListener {
public:
    virtual ~FolderChosenListener() = default;

    virtual void folderChosen(const std::string& folder) = 0;
};

} // namespace install::ui
