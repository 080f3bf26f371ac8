#pragma once

#include "install/engine/HelperListener.h"
#include "install/engine/RecordReader.h"
#include "install/utils/MemoryInputStream.h"

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

// Keeps the records of a helper run as short texts, one per record, in the order they came:
// "M 5", "T <title>", "G <text>", "D <text>", "P 3", "F", "$".
class RecordLog : public install::engine::HelperListener {
public:
    void onTitle(const std::string& text) override { records.push_back("T " + text); }
    void onDebug(const std::string& text) override { records.push_back("G " + text); }
    void onStatus(const std::string& text) override { records.push_back("D " + text); }
    void onTotal(std::int32_t units) override { records.push_back("M " + std::to_string(units)); }
    void onProgress(std::int32_t units) override { records.push_back("P " + std::to_string(units)); }
    void onFailed() override { records.push_back("F"); }
    void onFinished() override { records.push_back("$"); }

    std::vector<std::string> records;
};

// The records of a whole record stream held in memory. `ended` tells whether the stream ended with
// its end record; a stream cut short gives what came before the cut.
inline std::vector<std::string> recordsIn(const std::string& bytes, bool* ended = nullptr) {
    install::utils::MemoryInputStream input(bytes);
    install::engine::RecordReader reader(input);
    RecordLog log;
    bool proper = false;
    try {
        proper = reader.readAll(log);
    } catch (const std::exception&) {
        proper = false;
    }
    if (ended)
        *ended = proper;
    return log.records;
}

} // namespace testsupport
