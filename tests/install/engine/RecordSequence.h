#pragma once

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace testsupport {

// The records a helper run should write, in order, as RecordLog texts. A running task's probe
// reports at moments of its own, so its records are allowed, not listed: `probe` opens a stretch in
// which 'P' records within [low, high] may come anywhere, each higher than the one before, and the
// next listed 'P' record (the task's units done) closes it. A stretch still open at the end of the
// sequence stands for a run cut off while that task ran.
class RecordSequence {
public:
    RecordSequence& add(const std::string& record) {
        steps_.push_back({record, false, 0, 0});
        return *this;
    }
    RecordSequence& probe(std::int32_t low, std::int32_t high) {
        steps_.push_back({"", true, low, high});
        return *this;
    }

    // Empty when `records` is what the sequence allows, else the first difference.
    std::string mismatchIn(const std::vector<std::string>& records) const {
        size_t at = 0;
        const Step* window = nullptr;
        std::int64_t lastProbe = INT64_MIN;
        auto probeRecord = [&](size_t i) {
            std::int32_t value;
            if (!window || !progressValue(records[i], value) || value < window->low || value > window->high)
                return false;
            return true;
        };
        auto takeProbe = [&](size_t i) -> std::string {
            std::int32_t value;
            progressValue(records[i], value);
            if (value <= lastProbe)
                return "probe record " + records[i] + " at " + std::to_string(i) + " does not rise";
            lastProbe = value;
            return "";
        };
        for (const Step& step : steps_) {
            if (step.probe) {
                window = &step;
                lastProbe = INT64_MIN;
                continue;
            }
            std::int32_t ignored;
            bool closes = window && progressValue(step.record, ignored);
            // Before the task's own 'P' the probe may have reached the same count: the last 'P' of a
            // run of them is the task's.
            while (at < records.size() && probeRecord(at) &&
                   (!closes || (at + 1 < records.size() && probeRecord(at + 1)))) {
                if (auto error = takeProbe(at); !error.empty())
                    return error + describe(records);
                ++at;
            }
            if (closes)
                window = nullptr;
            if (at >= records.size())
                return "missing " + step.record + " at " + std::to_string(at) + describe(records);
            if (records[at] != step.record)
                return "expected " + step.record + " at " + std::to_string(at) + ", found " + records[at] +
                       describe(records);
            ++at;
        }
        // A run cut off while a task runs may end with its probe's records.
        while (at < records.size() && probeRecord(at)) {
            if (auto error = takeProbe(at); !error.empty())
                return error + describe(records);
            ++at;
        }
        if (at != records.size())
            return "unexpected " + records[at] + " at " + std::to_string(at) + describe(records);
        return "";
    }

private:
    struct Step {
        std::string record;
        bool probe;
        std::int32_t low, high;
    };

    static bool progressValue(const std::string& record, std::int32_t& value) {
        if (record.rfind("P ", 0) != 0)
            return false;
        value = std::stoi(record.substr(2));
        return true;
    }

    static std::string describe(const std::vector<std::string>& records) {
        std::ostringstream out;
        out << "\nrecords:";
        for (size_t i = 0; i < records.size(); ++i)
            out << "\n  " << i << ": " << records[i].substr(0, 160);
        return out.str();
    }

    std::vector<Step> steps_;
};

} // namespace testsupport
