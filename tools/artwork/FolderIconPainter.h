#pragma once

#include <QImage>

namespace tools::artwork {

// The folder shown beside every chosen folder's name: a blue folder with its tab, as the Finder
// draws folders.
class FolderIconPainter {
public:
    static constexpr int SIZE = 32;

    static QImage render();
};

} // namespace tools::artwork
