#include "install/utils/appmenu/CocoaUtil.h"

#include "platform/objc/ObjcRuntime.h"

namespace install::utils::appmenu {

CocoaUtil::Word CocoaUtil::wrapPointer(std::int64_t value, PtrClass width) {
    if (width == PtrClass::Int64)
        return value;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value)));
}

std::int64_t CocoaUtil::convertToLong(const Word& value) {
    if (const auto* narrow = std::get_if<std::int32_t>(&value))
        return *narrow;
    if (const auto* wide = std::get_if<std::int64_t>(&value))
        return *wide;
    return 0;
}

std::uintptr_t CocoaUtil::toPlatform(const Word& value) {
    // A 32-bit word fills the low half of a register; the platform reads it unsigned.
    if (const auto* narrow = std::get_if<std::int32_t>(&value))
        return static_cast<std::uint32_t>(*narrow);
    if (const auto* wide = std::get_if<std::int64_t>(&value))
        return static_cast<std::uintptr_t>(*wide);
    return 0;
}

CocoaUtil::Word CocoaUtil::fromPlatform(std::uintptr_t word, PtrClass width) {
    if (width == PtrClass::Int64)
        return static_cast<std::int64_t>(word);
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(word));
}

std::int64_t CocoaUtil::OS_object_getInstanceVariable(std::int64_t object, const char* name,
                                                      std::int64_t& outValue, PtrClass width) {
    std::uintptr_t value = 0;
    std::int64_t ivar = invokeMethod(width, platform::objc::object_getInstanceVariable, object, name, &value);
    if (ivar != 0)
        outValue = convertToLong(fromPlatform(value, width));
    return ivar;
}

} // namespace install::utils::appmenu
