#pragma once

#include <string>
#include <vector>

namespace install::ui {

// Told of a drop that a FileDrop accepted and hands on: always exactly one folder, as its absolute
// path. Called on the interface thread, within the drop; it may show modal boxes before returning.
class FileDropListener {
public:
    virtual ~FileDropListener() = default;

    virtual void filesDropped(const std::vector<std::string>& files) = 0;
};

} // namespace install::ui
