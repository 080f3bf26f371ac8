#pragma once

#include <QImage>
#include <QString>

#include <functional>
#include <vector>

namespace tools::artwork {

// Every picture of the installer's resource folder, by file name, with the painter that draws it.
class ArtworkSet {
public:
    struct Artwork {
        QString fileName;
        std::function<QImage()> render;
    };

    // The size of the About window's icon.
    static constexpr int ICON_SIZE = 48;

    static std::vector<Artwork> all();
    // Draws each picture and saves it into `folder` in the format its name ends with. Throws
    // std::runtime_error naming the first file that cannot be written.
    static void writeAll(const QString& folder);
};

} // namespace tools::artwork
