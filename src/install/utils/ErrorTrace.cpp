#include "install/utils/ErrorTrace.h"

#include <cxxabi.h>
#include <execinfo.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace install::utils {

namespace {

std::string demangle(const char* name) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> text(abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
    return status == 0 && text ? std::string(text.get()) : std::string(name);
}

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

std::string backtraceText() {
    void* frames[48];
    int count = ::backtrace(frames, 48);
    std::unique_ptr<char*, void (*)(void*)> symbols(::backtrace_symbols(frames, count), std::free);
    std::string text;
    if (!symbols)
        return text;
    // Frame 0 and 1 are this function and writeTrace itself.
    for (int i = 2; i < count; ++i)
        text += std::string("\tat ") + symbols.get()[i] + "\n";
    return text;
}

} // namespace

std::string typeNameOf(const std::exception& error) { return demangle(typeid(error).name()); }

std::string typeNameOf(const std::type_info& type) { return demangle(type.name()); }

void writeTrace(const std::exception& error) {
    writeAll(typeNameOf(error) + ": " + error.what() + "\n" + backtraceText());
}

void writeUnknownTrace() { writeAll("unknown error\n" + backtraceText()); }

void writeErrorLine(const std::string& line) { writeAll(line + "\n"); }

} // namespace install::utils
