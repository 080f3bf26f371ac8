#pragma once

#include <exception>
#include <string>
#include <typeinfo>
#include <utility>

namespace install::utils {

// Writes one report of an error to the error output: the exception's type, its message and a backtrace
// of the place that reports it, one "\tat " line per frame with its function and, where the file holds
// debugging information, its source file and line. Each report is written in one piece so that lines
// of other threads never interleave with it.
void writeTrace(const std::exception& error);

// The same for an error of unknown type, as caught by `catch (...)`.
void writeUnknownTrace();

// Runs `action` and writes whatever it throws with its trace, in place of letting the error go on:
// true when it threw nothing. Called inside a handler with an action that rethrows (`throw;` or
// std::rethrow_exception), it writes the error being handled.
template <typename F> bool traced(F&& action) {
    try {
        std::forward<F>(action)();
        return true;
    } catch (const std::exception& error) {
        writeTrace(error);
    } catch (...) {
        writeUnknownTrace();
    }
    return false;
}

// Writes one line to the error output, whole.
void writeErrorLine(const std::string& line);

// The demangled name of an object's dynamic type.
std::string typeNameOf(const std::exception& error);

// The demangled name of a type.
std::string typeNameOf(const std::type_info& type);

} // namespace install::utils
