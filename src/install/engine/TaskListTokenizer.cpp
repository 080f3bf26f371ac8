#include "install/engine/TaskListTokenizer.h"

#include "install/engine/CorruptStreamError.h"
#include "install/utils/IoError.h"

#include <charconv>

namespace install::engine {

namespace {

bool isWhiteSpace(int c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

[[noreturn]] void endOfStream(const std::string& where) {
    throw utils::EndOfStreamError("End of the task list " + where);
}

} // namespace

std::string TaskListTokenizer::printable(const std::string& text) {
    std::string shown = text;
    for (char& c : shown)
        if (c < 0x20 || c > 0x7E)
            c = '?';
    return shown;
}

void TaskListTokenizer::skipWhiteSpace() {
    while (isWhiteSpace(input_.peek()))
        input_.get();
}

int TaskListTokenizer::peekCharacter() {
    skipWhiteSpace();
    return input_.peek();
}

char TaskListTokenizer::nextCharacter(const char* where) {
    skipWhiteSpace();
    int c = input_.get();
    if (c < 0)
        endOfStream(where);
    return static_cast<char>(c);
}

void TaskListTokenizer::expect(char expected) {
    skipWhiteSpace();
    int next = input_.get();
    if (next < 0)
        endOfStream(std::string("where \"") + expected + "\" was expected");
    char c = static_cast<char>(next);
    if (c != expected)
        throw CorruptStreamError(std::string("Expected \"") + expected + "\" but found character " +
                                 std::to_string(static_cast<unsigned char>(c)));
}

std::string TaskListTokenizer::token(const char* what) {
    skipWhiteSpace();
    std::string text;
    for (int c = input_.peek(); c >= 0 && c != ')' && !isWhiteSpace(c); c = input_.peek()) {
        if (text.size() == maxTokenLength)
            throw CorruptStreamError(std::string("Too long a token for the ") + what);
        text += static_cast<char>(input_.get());
    }
    // A token cut by the end of the input still ends there; only an empty one has nothing to give.
    if (text.empty() && input_.peek() < 0)
        endOfStream(std::string("where the ") + what + " was expected");
    return text;
}

std::int64_t TaskListTokenizer::number(const char* what) {
    std::string text = token(what);
    std::int64_t value = 0;
    // from_chars takes exactly an optional "-" and decimal digits, and refuses what overflows.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        throw CorruptStreamError(std::string("Not a decimal number for the ") + what + ": \"" +
                                 printable(text) + "\"");
    return value;
}

} // namespace install::engine
