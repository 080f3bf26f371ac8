/*
 * Fills a tree with made-up files, setting name, kind and size but no content. One pass draws a
 * weight for each file, and a second shares out the bytes by weight and adds the files. Both
 * passes draw from one generator seeded by the tree, so changing the number or order of draws
 * changes the names and sizes that a seed gives.
 */
#include "SyntheticTree.h"

#include "PayloadTree.h"
#include "Rng.h"
#include "Vocabulary.h"

#include <array>
#include <string>
#include <vector>

namespace tools::payload {

namespace {

struct Category {
    const char* folder;
    const char* extension;
    ContentKind kind;
};

// Sounds and art make up most of a game's bytes, as they do here.
constexpr std::array<Category, 8> CATEGORIES = {{{"sounds", ".wav", ContentKind::Audio},
                                                 {"music", ".wav", ContentKind::Audio},
                                                 {"graphics", ".spr", ContentKind::Image},
                                                 {"terrain", ".til", ContentKind::Image},
                                                 {"maps", ".map", ContentKind::Map},
                                                 {"movies", ".smk", ContentKind::Noise},
                                                 {"scripts", ".txt", ContentKind::Text},
                                                 {"code", ".so", ContentKind::Binary}}};

constexpr std::size_t FILES_PER_FOLDER = 40;

} // namespace

void SyntheticTree::build(std::size_t files, std::uint64_t bytes, PayloadTree& tree) {
    Rng rng(tree.seed(), "synthetic");
    std::vector<double> weights(files);
    double totalWeight = 0;
    for (auto& weight : weights) {
        const double u = rng.unit();
        // The fourth power pushes most draws down: u = 0.2 gives 0.082, u = 0.5 gives 1.3. The
        // 0.05 keeps the total above zero for the division below.
        weight = 0.05 + u * u * u * u * 20.0; // many small files, a few large ones
        totalWeight += weight;
    }

    std::uint64_t assigned = 0;
    std::vector<std::string> names;
    for (std::size_t i = 0; i < files; ++i) {
        // Files 0 to 39 share the first folder; at i = 320 the folder number is 8, so the
        // categories start over under "Pack 2".
        const std::size_t folder = i / FILES_PER_FOLDER;
        const Category& category = CATEGORIES[folder % CATEGORIES.size()];
        PayloadEntry entry;
        // The running number keeps names apart when the same proper name is drawn twice.
        entry.name = "Vorn II Data/Pack " + std::to_string(folder / CATEGORIES.size() + 1) + "/" +
                     category.folder + "/" + Vocabulary::properName(rng) + " " + std::to_string(i + 1) +
                     category.extension;
        entry.kind = category.kind;
        // Shares are rounded down and the last file takes the rest: 10 bytes at weights 1 and 2
        // become 3 and 7.
        entry.size = i + 1 == files
                         ? bytes - assigned
                         : static_cast<std::uint64_t>(static_cast<double>(bytes) * weights[i] / totalWeight);
        assigned += entry.size;
        names.push_back(entry.name);
        tree.addFile(std::move(entry));
    }
    if (!names.empty()) {
        tree.addFinderInfo(names.front(), "VDAT", "VRN2");
        // With a single file, front and back are the same name, and the second entry would be
        // refused as a duplicate.
        if (names.size() > 1)
            tree.addFinderInfo(names.back(), "VDAT", "VRN2");
    }
}

} // namespace tools::payload
