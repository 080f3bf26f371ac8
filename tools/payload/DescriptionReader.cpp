/*
 * Carries out a payload description line by line: read splits each line into words, and apply
 * checks their number, interprets them and adds entries to the tree. Helpers throw without knowing
 * where they are; read puts the path and line number in front of the message. Sizes and made-up
 * names are settled here, while generated content is only described by kind and size. Lines take
 * effect in order, and entries from lines before a fault stay in the tree.
 */
#include "DescriptionReader.h"

#include "InfoPlist.h"
#include "PayloadTree.h"
#include "Rng.h"
#include "Vocabulary.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <stdexcept>

namespace tools::payload {

namespace {

namespace fs = std::filesystem;

// One directive with its arguments. words[0] is the directive, so the arguments count from 1. It
// must not be empty when the methods run; read skips lines without words.
struct Line {
    std::vector<std::string> words;
    fs::path folder; // of the description, for copy sources

    const std::string& at(std::size_t i) const { return words.at(i); }
    std::size_t size() const { return words.size(); }
    // Both limits count the directive, while the message counts the arguments alone: expect(6, 7)
    // reports "takes 5 to 6 words".
    void expect(std::size_t low, std::size_t high) const {
        if (words.size() < low || words.size() > high)
            throw std::runtime_error("\"" + words[0] + "\" takes " + std::to_string(low - 1) +
                                     (high > low ? " to " + std::to_string(high - 1) : "") + " words");
    }
    // The optional last word "exec" at the given position.
    std::uint32_t mode(std::size_t at) const {
        // A position past the end means that the optional word was left out. Callers run expect
        // first, so nothing can follow this position.
        if (words.size() <= at)
            return 0644;
        if (words[at] != "exec")
            throw std::runtime_error("expected \"exec\", not \"" + words[at] + "\"");
        return 0755;
    }
};

// Literal and Disk are absent because they have directives of their own and need data, not just a
// size.
const std::map<std::string, ContentKind> KINDS = {
    {"text", ContentKind::Text},   {"binary", ContentKind::Binary}, {"audio", ContentKind::Audio},
    {"image", ContentKind::Image}, {"map", ContentKind::Map},       {"noise", ContentKind::Noise}};

ContentKind kindOf(const std::string& word) {
    auto found = KINDS.find(word);
    if (found == KINDS.end())
        throw std::runtime_error("unknown content kind \"" + word + "\"");
    return found->second;
}

// Reads a number with an optional K or M: for "1.5M" stod stops after 3 characters, the unit is
// "M" and the result 1.5 * 1048576 = 1572864. A fraction of a byte is dropped.
std::uint64_t byteCount(const std::string& word) {
    std::size_t used = 0;
    double value = 0;
    try {
        value = std::stod(word, &used);
    } catch (const std::logic_error&) {
        // stod throws for a word without a number and for one out of range; both are exceptions of
        // the logic_error family. Zero characters used then marks the word as refused below.
        used = 0;
    }
    const std::string unit = word.substr(used);
    const double scale = unit.empty() ? 1 : unit == "K" ? 1024 : unit == "M" ? 1048576 : 0;
    if (used == 0 || scale == 0 || value < 0)
        throw std::runtime_error("not a size: \"" + word + "\"");
    return static_cast<std::uint64_t>(value * scale);
}

// A size or a LOW-HIGH range, as the pair low, high.
std::pair<std::uint64_t, std::uint64_t> sizeRange(const std::string& word) {
    // "1K-2K" gives 1024 and 2048. A word with a leading minus has an empty low part, which
    // byteCount refuses.
    const std::size_t dash = word.find('-');
    if (dash == std::string::npos) {
        const std::uint64_t size = byteCount(word);
        return {size, size};
    }
    const std::uint64_t low = byteCount(word.substr(0, dash)), high = byteCount(word.substr(dash + 1));
    if (high < low)
        throw std::runtime_error("empty size range \"" + word + "\"");
    return {low, high};
}

// Replaces the first field in braces and keeps the text around it. A number is padded but never
// cut: "{nn}" gives "07" for 7 and "123" for 123. Only "{name}" draws from the generator.
std::string expandPattern(const std::string& pattern, std::size_t number, Rng& rng) {
    const std::size_t open = pattern.find('{'), close = pattern.find('}');
    if (open == std::string::npos || close == std::string::npos || close < open)
        throw std::runtime_error("a series pattern needs {n} or {name}: \"" + pattern + "\"");
    const std::string field = pattern.substr(open + 1, close - open - 1);
    std::string value;
    if (field == "name") {
        value = Vocabulary::properName(rng);
    } else if (!field.empty() && field.find_first_not_of('n') == std::string::npos) {
        value = std::to_string(number);
        if (value.size() < field.size())
            value.insert(0, field.size() - value.size(), '0');
    } else {
        throw std::runtime_error("unknown series field {" + field + "}");
    }
    return pattern.substr(0, open) + value + pattern.substr(close + 1);
}

PayloadEntry fileEntry(const std::string& name, ContentKind kind, std::uint64_t size, std::uint32_t mode) {
    PayloadEntry entry;
    entry.name = name;
    entry.kind = kind;
    entry.size = size;
    entry.mode = mode;
    return entry;
}

// Adds COUNT files to one folder. An empty FOLDER, written as "", puts them at the top, and a
// missing slash at the end is supplied.
void series(const Line& line, PayloadTree& tree) {
    line.expect(6, 7);
    std::string folder = line.at(1);
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    // COUNT goes through the same reader as sizes, so "2K" means 2048 files.
    const std::uint64_t count = byteCount(line.at(3));
    const ContentKind kind = kindOf(line.at(4));
    const auto [low, high] = sizeRange(line.at(5));
    const std::uint32_t mode = line.mode(6);
    // Seeded by folder and pattern, so the names and sizes of a series do not change when other
    // lines are added.
    Rng rng(tree.seed(), folder + line.at(2));
    std::set<std::string> taken;
    for (std::size_t number = 1; number <= count; ++number) {
        std::string name = expandPattern(line.at(2), number, rng);
        // Made-up names can meet twice; the second of a name gets the number too.
        if (!taken.insert(name).second)
            name = expandPattern(line.at(2), number, rng) + " " + std::to_string(number);
        // Does nothing for a name that was new, as it is already in the set. It records a name
        // that was changed above, so that a later one cannot repeat it unnoticed.
        taken.insert(name);
        tree.addFile(fileEntry(folder + name, kind, rng.between(low, high), mode));
    }
}

void apply(const Line& line, PayloadTree& tree) {
    const std::string& directive = line.at(0);
    if (directive == "seed") {
        line.expect(2, 2);
        // Nineteen digits always fit into 64 bits, so stoull cannot overflow.
        if (line.at(1).find_first_not_of("0123456789") != std::string::npos || line.at(1).size() > 19)
            throw std::runtime_error("a seed is a whole number, not \"" + line.at(1) + "\"");
        // The file and series directives ask for the seed as they are read, so this line affects
        // the sizes and names of the lines after it.
        tree.setSeed(std::stoull(line.at(1)));
    } else if (directive == "method") {
        line.expect(2, 2);
        if (line.at(1) != "store" && line.at(1) != "deflate")
            throw std::runtime_error("method is store or deflate, not \"" + line.at(1) + "\"");
        tree.setDeflate(line.at(1) == "deflate");
    } else if (directive == "folder") {
        line.expect(2, 2);
        tree.addFolder(line.at(1));
    } else if (directive == "file") {
        line.expect(4, 5);
        const auto [low, high] = sizeRange(line.at(3));
        // A generator of its own, seeded by the name, keeps the size chosen from a range
        // independent of the other files.
        Rng rng(tree.seed(), line.at(1));
        tree.addFile(fileEntry(line.at(1), kindOf(line.at(2)), rng.between(low, high), line.mode(4)));
    } else if (directive == "literal") {
        line.expect(3, 4);
        PayloadEntry entry = fileEntry(line.at(1), ContentKind::Literal, 0, line.mode(3));
        entry.data = line.at(2);
        tree.addFile(std::move(entry));
    } else if (directive == "copy") {
        line.expect(3, 4);
        // A relative source starts at the description's folder; an absolute one replaces that
        // folder altogether.
        const fs::path source = line.folder / line.at(2);
        std::error_code error;
        const auto size = fs::file_size(source, error);
        if (error)
            throw std::runtime_error("cannot read \"" + source.string() + "\": " + error.message());
        // The length is fixed now, the bytes are read later. ContentGenerator refuses the file if
        // its length has changed in between.
        PayloadEntry entry = fileEntry(line.at(1), ContentKind::Disk, size, line.mode(3));
        entry.data = source.string();
        tree.addFile(std::move(entry));
    } else if (directive == "plist") {
        line.expect(5, 5);
        const auto inside = [&line](const char* bundle) {
            return line.at(1).find(bundle) != std::string::npos;
        };
        // The framework test comes first, so a name containing both ".framework/" and ".bundle/"
        // yields "FMWK". A name with neither counts as an application.
        const char* type = inside(".framework/") ? "FMWK" : inside(".bundle/") ? "BNDL" : "APPL";
        PayloadEntry entry = fileEntry(line.at(1), ContentKind::Literal, 0, 0644);
        entry.data = InfoPlist::make(line.at(2), line.at(3), line.at(4), type);
        tree.addFile(std::move(entry));
    } else if (directive == "link") {
        line.expect(3, 3);
        tree.addLink(line.at(1), line.at(2));
    } else if (directive == "series") {
        series(line, tree);
    } else if (directive == "finderinfo") {
        line.expect(4, 4);
        tree.addFinderInfo(line.at(1), line.at(2), line.at(3));
    } else {
        throw std::runtime_error("unknown directive \"" + directive + "\"");
    }
}

} // namespace

// Quotes count only at the start of a word and "#" only where a word could start, so a"b and a#b
// are plain words. An empty pair of quotes gives an empty word.
std::vector<std::string> DescriptionReader::split(const std::string& line) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < line.size()) {
        // Carriage returns count as blanks, so descriptions with Windows line ends read the same.
        if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
            ++i;
            continue;
        }
        if (line[i] == '#')
            break;
        std::string word;
        if (line[i] != '"') {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
                word += line[i++];
        } else {
            for (++i;; ++i) {
                if (i >= line.size())
                    throw std::runtime_error("unterminated quotes");
                if (line[i] == '"')
                    break;
                // The character after a backslash is taken here, so \" does not end the word.
                // Apart from n and t it stands for itself.
                if (line[i] == '\\' && i + 1 < line.size()) {
                    const char escaped = line[++i];
                    word += escaped == 'n' ? '\n' : escaped == 't' ? '\t' : escaped;
                } else {
                    word += line[i];
                }
            }
            ++i;
        }
        words.push_back(std::move(word));
    }
    return words;
}

void DescriptionReader::read(const std::string& descriptionPath, PayloadTree& tree) {
    std::ifstream in(descriptionPath);
    if (!in)
        throw std::runtime_error("cannot read \"" + descriptionPath + "\"");
    Line line;
    // Made absolute, so that the source paths kept in the entries do not depend on the working
    // directory later on.
    line.folder = fs::absolute(descriptionPath).parent_path();
    std::string text;
    for (std::size_t number = 1; std::getline(in, text); ++number) {
        try {
            line.words = split(text);
            if (!line.words.empty())
                apply(line, tree);
        } catch (const std::exception& error) {
            throw std::runtime_error(descriptionPath + ":" + std::to_string(number) + ": " + error.what());
        }
    }
}

} // namespace tools::payload
