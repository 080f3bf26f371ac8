#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

struct Dwfl;

namespace install::utils {

// Names the code at addresses of this process: the function, and the source file and line where the
// files the process has mapped carry debugging information. It reads nothing but those files (no
// separate debugging files, no debuginfod server), so that a helper running as root opens no file that
// another user could have put in its way, and needs no debugger on the machine.
//
// What it has read of a file stays loaded for later traces; each trace asks the kernel again which
// files are mapped, so a module loaded since the last trace is found as well. One trace at a time.
class TraceSymbolizer {
public:
    TraceSymbolizer();
    ~TraceSymbolizer();
    TraceSymbolizer(const TraceSymbolizer&) = delete;
    TraceSymbolizer& operator=(const TraceSymbolizer&) = delete;

    // One line per frame, innermost first, for return addresses as backtrace() gives them (the first
    // one included: it is the return address of the call to backtrace). A call inlined into its
    // caller is a frame of its own, as it is in the source.
    std::vector<std::string> describe(void* const* addresses, int count);

    // A C++ symbol or type name as written in the source; any other name as it is.
    static std::string demangle(const char* name);

private:
    void describeOne(std::uintptr_t address, std::vector<std::string>& lines);

    std::mutex mutex_;
    Dwfl* dwfl_;
};

} // namespace install::utils
