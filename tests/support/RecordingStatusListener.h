#pragma once

#include "install/engine/StatusListener.h"

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// Keeps every status a task reports, in order, as (key, text) pairs. Listeners that share one
// `calls` list show the order in which several listeners were called; `name` tells them apart.
class RecordingStatusListener : public install::engine::StatusListener {
public:
    struct Call {
        std::string listener;
        std::string key;
        std::string value;
        bool operator==(const Call&) const = default;
        friend std::ostream& operator<<(std::ostream& out, const Call& call) {
            return out << call.listener << " " << call.key << ": " << call.value;
        }
    };

    RecordingStatusListener() : calls_(&own_) {}
    RecordingStatusListener(std::string name, std::vector<Call>& shared)
        : name_(std::move(name)), calls_(&shared) {}

    void statusChanged(const std::string& key, const std::string& value) override {
        calls_->push_back({name_, key, value});
    }

    const std::vector<Call>& calls() const { return *calls_; }
    // The texts received under one key, in order.
    std::vector<std::string> texts(const std::string& key) const {
        std::vector<std::string> out;
        for (const auto& call : *calls_)
            if (call.key == key)
                out.push_back(call.value);
        return out;
    }

private:
    std::string name_;
    std::vector<Call> own_;
    std::vector<Call>* calls_;
};

} // namespace testsupport
