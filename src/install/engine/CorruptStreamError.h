#pragma once

#include "install/utils/IoError.h"

namespace install::engine {

// A stream from the other process holds something its format does not allow: an unknown form or tag,
// a number that is not decimal, a value that does not fit where it stands, a malformed text.
class CorruptStreamError : public utils::IoError {
public:
    using utils::IoError::IoError;
};

} // namespace install::engine
