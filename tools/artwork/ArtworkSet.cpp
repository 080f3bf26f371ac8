/*
 * Ties each picture's file name to the function that draws it, and writes the whole set into a
 * folder. writeAll() walks the table from all(), drawing and saving one picture before starting
 * the next, so a failure leaves the earlier files in place. The drawing itself is left to the
 * painters.
 */
#include "ArtworkSet.h"

#include "BackgroundPainter.h"
#include "EmblemPainter.h"
#include "FolderIconPainter.h"
#include "ResultIconPainter.h"
#include "StepDotPainter.h"
#include "WelcomePainter.h"

#include <QDir>
#include <QPainter>

#include <stdexcept>

namespace tools::artwork {

namespace {

QImage appIcon() {
    QImage image(ArtworkSet::ICON_SIZE, ArtworkSet::ICON_SIZE, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it must be cleared before the emblem is painted over
    // it.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    EmblemPainter::paint(painter, QRectF(0, 0, ArtworkSet::ICON_SIZE, ArtworkSet::ICON_SIZE));
    return image;
}

constexpr int JPEG_QUALITY = 92;

} // namespace

std::vector<ArtworkSet::Artwork> ArtworkSet::all() {
    using Style = StepDotPainter::Style;
    return {
        {"background.jpg", &BackgroundPainter::render},
        {"welcome.jpg", &WelcomePainter::render},
        {"success.png", &ResultIconPainter::renderSuccess},
        {"bluedot.png", [] { return StepDotPainter::render(Style::Current); }},
        {"graydot.png", [] { return StepDotPainter::render(Style::Visited); }},
        {"graydotdisabled.png", [] { return StepDotPainter::render(Style::Ahead); }},
        {"warning.png", &ResultIconPainter::renderWarning},
        {"icon.png", &appIcon},
        {"foldericon.png", &FolderIconPainter::render},
    };
}

void ArtworkSet::writeAll(const QString& folder) {
    if (!QDir().mkpath(folder))
        throw std::runtime_error("cannot make the folder " + folder.toStdString());
    for (const auto& artwork : all()) {
        const QString path = QDir(folder).filePath(artwork.fileName);
        // Any name that does not end in ".jpg" is written as PNG, whatever its ending.
        const bool jpeg = artwork.fileName.endsWith(".jpg");
        const QImage image = artwork.render();
        // A quality of -1 selects Qt's default for the format.
        if (!image.save(path, jpeg ? "JPEG" : "PNG", jpeg ? JPEG_QUALITY : -1))
            throw std::runtime_error("cannot write " + path.toStdString());
    }
}

} // namespace tools::artwork
