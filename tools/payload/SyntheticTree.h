#pragma once

#include <cstddef>
#include <cstdint>

namespace tools::payload {

class PayloadTree;

// A large made-up game tree for measuring: `files` files of every content kind in nested folders,
// `bytes` bytes in all, sizes spread from a few hundred bytes to a few megabytes as in a real game.
class SyntheticTree {
public:
    static void build(std::size_t files, std::uint64_t bytes, PayloadTree& tree);
};

} // namespace tools::payload
