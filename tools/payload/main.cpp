// payloadbuilder: makes an installer payload (a zip archive in an LZMA container) from a payload
// description, from a real folder, or as a large synthetic game tree for measurements.

#include "DescriptionReader.h"
#include "FolderReader.h"
#include "PayloadBuilder.h"
#include "PayloadTree.h"
#include "SyntheticTree.h"

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace tools::payload;

constexpr const char* USAGE =
    "usage: payloadbuilder [--level N] DESCRIPTION-OR-FOLDER OUTPUT.zip.7z\n"
    "       payloadbuilder [--level N] [--seed N] --synthetic FILES MEGABYTES OUTPUT.zip.7z\n";

// What the command line asks for. The operands are the input and the output, or the output alone
// for a synthetic tree, so the output is the last one in both forms.
struct Options {
    int level = 5;
    std::uint64_t seed = 1800;
    bool synthetic = false;
    std::size_t files = 0;
    std::uint64_t megabytes = 0;
    std::vector<std::string> operands;
};

std::uint64_t number(const std::string& text) {
    // Allowing nothing but digits shuts out the signs and spaces that std::stoull accepts; "-1"
    // would otherwise wrap to a huge number. Eighteen digits stay below 2^64, so the conversion
    // cannot overflow.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 18)
        throw std::invalid_argument("not a number: \"" + text + "\"");
    return std::stoull(text);
}

Options parse(int argc, char** argv) {
    Options options;
    std::vector<std::string> args(argv + 1, argv + argc);
    for (std::size_t i = 0; i < args.size(); ++i) {
        // Moves i on to the value it returns, so the loop does not see that value as an argument
        // of its own. The error is raised before i moves and therefore names the option.
        const auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size())
                throw std::invalid_argument(args[i] + " needs a value");
            return args[++i];
        };
        if (args[i] == "--level") {
            options.level = static_cast<int>(number(value()));
            if (options.level > 9)
                throw std::invalid_argument("the level is 0 to 9");
        } else if (args[i] == "--seed") {
            options.seed = number(value());
        } else if (args[i] == "--synthetic") {
            options.synthetic = true;
            // The two calls take consecutive arguments, so the file count has to be read before
            // the megabytes.
            options.files = static_cast<std::size_t>(number(value()));
            options.megabytes = number(value());
        } else {
            // Options may stand before, between or after the operands, since these are simply
            // gathered in order.
            options.operands.push_back(args[i]);
        }
    }
    if (options.operands.size() != (options.synthetic ? 1U : 2U))
        throw std::invalid_argument("wrong number of operands");
    return options;
}

PayloadTree treeFor(const Options& options) {
    // The seed is set before the tree is filled, because the synthetic builder reads it from the
    // tree.
    PayloadTree tree(options.seed);
    // A megabyte is 1024 * 1024 bytes here: 3 asks for 3145728.
    if (options.synthetic)
        SyntheticTree::build(options.files, options.megabytes * 1048576, tree);
    else if (std::filesystem::is_directory(options.operands[0]))
        FolderReader::read(options.operands[0], tree);
    else
        DescriptionReader::read(options.operands[0], tree);
    return tree;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    try {
        // A bad command line prints the usage and ends with status 2; a failure while reading or
        // building prints just its message and ends with status 1.
        options = parse(argc, argv);
    } catch (const std::invalid_argument& error) {
        std::fprintf(stderr, "payloadbuilder: %s\n%s", error.what(), USAGE);
        return 2;
    }
    try {
        const PayloadTree tree = treeFor(options);
        const std::string& output = options.operands.back();
        const auto result = PayloadBuilder::build(tree, output, options.level);
        // The casts match %llu on platforms where std::uint64_t is a different type, such as
        // unsigned long.
        std::printf("payloadbuilder: %s: %zu entries, %llu bytes unpacked, %llu bytes packed\n",
                    output.c_str(), result.entries, static_cast<unsigned long long>(result.unpackedBytes),
                    static_cast<unsigned long long>(result.packedBytes));
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "payloadbuilder: %s\n", error.what());
        return 1;
    }
}
