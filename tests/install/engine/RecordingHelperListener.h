#pragma once

#include "install/engine/HelperListener.h"

#include <string>
#include <vector>

namespace testsupport {

// Keeps every record handed over, one short line each ("D:text", "P:300", "F", "$"), in order.
struct RecordingHelperListener : install::engine::HelperListener {
    std::vector<std::string> events;

    void onTitle(const std::string& text) override { events.push_back("T:" + text); }
    void onDebug(const std::string& text) override { events.push_back("G:" + text); }
    void onStatus(const std::string& text) override { events.push_back("D:" + text); }
    void onTotal(std::int32_t units) override { events.push_back("M:" + std::to_string(units)); }
    void onProgress(std::int32_t units) override { events.push_back("P:" + std::to_string(units)); }
    void onFailed() override { events.push_back("F"); }
    void onFinished() override { events.push_back("$"); }
};

} // namespace testsupport
