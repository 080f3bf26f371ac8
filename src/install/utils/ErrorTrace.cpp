#include "install/utils/ErrorTrace.h"

#include "install/utils/TraceSymbolizer.h"

#include <execinfo.h>
#include <unistd.h>

#include <typeinfo>

namespace install::utils {

namespace {

void writeAll(const std::string& text) {
    const char* data = text.data();
    size_t left = text.size();
    while (left > 0) {
        ssize_t n = ::write(STDERR_FILENO, data, left);
        if (n <= 0)
            return;
        data += n;
        left -= static_cast<size_t>(n);
    }
}

// Made once and never destroyed: a thread may still write a trace while the process ends.
TraceSymbolizer& symbolizer() {
    static TraceSymbolizer* const instance = new TraceSymbolizer;
    return *instance;
}

// Kept out of line so that the frames to leave out are always this one and the writeTrace that calls it.
[[gnu::noinline]] std::string backtraceText() {
    void* frames[48];
    int count = ::backtrace(frames, 48);
    const int ownFrames = 2;
    std::string text;
    if (count <= ownFrames)
        return text;
    for (const std::string& frame : symbolizer().describe(frames + ownFrames, count - ownFrames))
        text += "\tat " + frame + "\n";
    return text;
}

} // namespace

std::string typeNameOf(const std::exception& error) {
    return TraceSymbolizer::demangle(typeid(error).name());
}

std::string typeNameOf(const std::type_info& type) {
    return TraceSymbolizer::demangle(type.name());
}

void writeTrace(const std::exception& error) {
    writeAll(typeNameOf(error) + ": " + error.what() + "\n" + backtraceText());
}

void writeUnknownTrace() {
    writeAll("unknown error\n" + backtraceText());
}

void writeErrorLine(const std::string& line) {
    writeAll(line + "\n");
}

} // namespace install::utils
