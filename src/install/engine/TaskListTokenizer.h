#pragma once

#include "install/utils/BufferedInputStream.h"

#include <cstdint>
#include <string>

namespace install::engine {

// The lexical layer of the task-list stream: white space, single characters, tokens and decimal
// numbers. A token runs up to the next white space, ")" or the end of the input, which it does not
// consume. Nothing from the stream decides an allocation: tokens are cut off at a fixed length.
// The end of the input throws utils::EndOfStreamError, anything malformed CorruptStreamError.
class TaskListTokenizer {
public:
    // Longer than any tag or 64-bit number the stream can hold.
    static constexpr size_t maxTokenLength = 64;

    // The input is not owned and must outlive the tokenizer.
    explicit TaskListTokenizer(utils::BufferedInputStream& input) : input_(input) {}

    // Skips white space and answers the next character without consuming it, or -1 at the end.
    int peekCharacter();
    // Skips white space and consumes the next character; the end of the input throws.
    char nextCharacter(const char* where);
    // Skips white space and consumes `expected`; another character or the end throws.
    void expect(char expected);
    std::string token(const char* what);
    std::int64_t number(const char* what);

    // Tokens come from another process: only printable characters go into a message about them.
    static std::string printable(const std::string& text);

private:
    void skipWhiteSpace();

    utils::BufferedInputStream& input_;
};

} // namespace install::engine
