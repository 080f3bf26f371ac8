// artworkbuilder: draws the installer's pictures into its resource folder. Run it with the offscreen
// platform (QT_QPA_PLATFORM=offscreen) on a build machine without a display.

#include "ArtworkSet.h"

#include <QGuiApplication>

#include <cstdio>
#include <exception>

int main(int argc, char** argv) {
    // Text needs the fonts a QGuiApplication loads.
    QGuiApplication application(argc, argv);
    const QStringList args = QGuiApplication::arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: artworkbuilder OUTPUT-FOLDER\n");
        return 2;
    }
    try {
        tools::artwork::ArtworkSet::writeAll(args[1]);
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "artworkbuilder: %s\n", error.what());
        return 1;
    }
}
