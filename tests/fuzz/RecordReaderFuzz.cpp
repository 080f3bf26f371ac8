// Feeds arbitrary bytes to the record reader, as a broken or hostile helper could. The reader may
// end only by answering or with an I/O error; whatever records it hands over must write back to
// bytes that read again to the same records.
#include "install/engine/HelperListener.h"
#include "install/engine/RecordReader.h"
#include "install/engine/RecordWriter.h"
#include "install/utils/IoError.h"
#include "install/utils/MemoryInputStream.h"
#include "install/utils/MemoryOutputStream.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Record {
    char tag;
    std::string text;
    std::int32_t number;
    bool operator==(const Record&) const = default;
};

struct Records : install::engine::HelperListener {
    std::vector<Record> list;
    void onTitle(const std::string& text) override { list.push_back({'T', text, 0}); }
    void onDebug(const std::string& text) override { list.push_back({'G', text, 0}); }
    void onStatus(const std::string& text) override { list.push_back({'D', text, 0}); }
    void onTotal(std::int32_t units) override { list.push_back({'M', {}, units}); }
    void onProgress(std::int32_t units) override { list.push_back({'P', {}, units}); }
    void onFailed() override { list.push_back({'F', {}, 0}); }
    void onFinished() override { list.push_back({'$', {}, 0}); }
};

void writeBack(const std::vector<Record>& records, install::engine::RecordWriter& writer) {
    for (const auto& record : records) {
        switch (record.tag) {
        case 'T':
            writer.writeTitle(record.text);
            break;
        case 'G':
            writer.writeDebug(record.text);
            break;
        case 'D':
            writer.writeStatus(record.text);
            break;
        case 'M':
            writer.writeTotal(record.number);
            break;
        case 'P':
            writer.writeProgress(record.number);
            break;
        case 'F':
            writer.writeFailed();
            break;
        case '$':
            writer.writeFinished();
            break;
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::size_t chunk = size > 0 ? (data[0] % 8 == 0 ? SIZE_MAX : data[0] % 8) : SIZE_MAX;
    install::utils::MemoryInputStream in(data, size, chunk);
    Records first;
    bool proper = false;
    try {
        proper = install::engine::RecordReader(in).readAll(first);
    } catch (const install::utils::IoError&) {
    }
    if (!proper)
        return 0;

    install::utils::MemoryOutputStream out;
    install::engine::RecordWriter writer(out);
    try {
        writeBack(first.list, writer);
    } catch (const install::utils::IoError&) {
        // A text of 1-byte zero units can read whole yet be too long once written as 0xC0 0x80.
        return 0;
    }
    install::utils::MemoryInputStream again(out.bytes());
    Records second;
    if (!install::engine::RecordReader(again).readAll(second) || second.list != first.list) {
        std::fprintf(stderr, "records read back differ\n");
        std::abort();
    }
    return 0;
}
