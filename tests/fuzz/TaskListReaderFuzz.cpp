// Feeds arbitrary bytes to the task-list reader, as a hostile or broken interface process could.
// The reader may refuse them only with an I/O error; whatever it accepts must write back to a value
// that reads again to the same text.
#include "install/engine/TaskListReader.h"
#include "install/engine/TaskListWriter.h"
#include "install/utils/IoError.h"
#include "install/utils/MemoryInputStream.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace install::engine;
    // The first byte picks how much each read hands out, so values split at every point are tried.
    std::size_t chunk = size > 0 ? (data[0] % 8 == 0 ? SIZE_MAX : data[0] % 8) : SIZE_MAX;
    install::utils::MemoryInputStream in(data, size, chunk);
    TaskList tasks;
    try {
        tasks = TaskListReader().read(in);
    } catch (const install::utils::IoError&) {
        return 0;
    }
    std::string text = TaskListWriter().text(tasks);
    install::utils::MemoryInputStream again(text);
    std::string second = TaskListWriter().text(TaskListReader().read(again));
    if (second != text) {
        std::fprintf(stderr, "round trip differs:\n%s\n%s\n", text.c_str(), second.c_str());
        std::abort();
    }
    return 0;
}
