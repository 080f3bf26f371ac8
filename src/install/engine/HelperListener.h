#pragma once

#include <cstdint>
#include <string>

namespace install::engine {

// The interface side's receiver of the helper's records, one operation per record kind.
class HelperListener {
public:
    virtual ~HelperListener() = default;
    virtual void onTitle(const std::string& text) = 0;    // 'T'
    virtual void onDebug(const std::string& text) = 0;    // 'G'
    virtual void onStatus(const std::string& text) = 0;   // 'D'
    virtual void onTotal(std::int32_t units) = 0;         // 'M'
    virtual void onProgress(std::int32_t units) = 0;      // 'P'
    virtual void onFailed() = 0;                          // 'F', and an unrecognised record byte
    virtual void onFinished() = 0;                        // '$'
};

} // namespace install::engine
