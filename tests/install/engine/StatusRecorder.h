#pragma once

#include "install/engine/StatusListener.h"

#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// Keeps every status line a task reports, as key and text, in the order they came.
struct StatusRecorder : install::engine::StatusListener {
    std::vector<std::pair<std::string, std::string>> lines;

    void statusChanged(const std::string& key, const std::string& value) override {
        lines.emplace_back(key, value);
    }

    std::vector<std::string> texts(const std::string& key) const {
        std::vector<std::string> chosen;
        for (const auto& [k, v] : lines)
            if (k == key)
                chosen.push_back(v);
        return chosen;
    }
};

} // namespace testsupport
