#pragma once

#include "install/utils/PayloadArchive.h"
#include "install/utils/SoundResource.h"

#include <QImage>

#include <string>
#include <utility>
#include <variant>

namespace install::utils {

// The loaded value of one resource slot: a decoded image, a payload, a sound or a text (the native
// services' library name, the user's login name). The slot's name is not kept.
class ResourceEntry {
public:
    using Value = std::variant<QImage, PayloadArchive, SoundResource, std::string>;

    explicit ResourceEntry(Value value) : value_(std::move(value)) {}

    const Value& value() const { return value_; }

private:
    Value value_;
};

} // namespace install::utils
