#pragma once

#include <cstddef>
#include <string>

namespace testsupport {

// Everything about a tree that a run could change, one line per entry in name order, the root
// itself first: path relative to the root, kind, owner, group, mode, and a file's size and content
// (a digest of it past a few bytes) or a link's target. Links are described, never followed. Two
// states compare equal exactly when nothing in the tree was added, removed, replaced, chowned,
// chmodded or rewritten.
std::string treeState(const std::string& root);

// The lines of one state missing from the other ("- ") and new in it ("+ "), at most `maxLines` of
// them, for a message that shows what changed without the whole tree.
std::string treeDifference(const std::string& before, const std::string& after, std::size_t maxLines = 40);

} // namespace testsupport
