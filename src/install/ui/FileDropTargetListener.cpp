/*
 * Turns Qt's drag events on one widget into border changes and, at the end, a call to the files
 * listener. The event filter sends each event type to its handler, and enter, move and drop all
 * judge the data through fileList. Entering saves the widget's border in the FileDrop and puts the
 * drag border on; leaving or dropping puts the saved one back. Whether a drag is under way is kept
 * in no flag: it is read from the border the widget currently wears.
 */
#include "install/ui/FileDropTargetListener.h"

#include "install/ui/FileDrop.h"
#include "install/ui/FileDropListener.h"
#include "install/utils/PathUtils.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace install::ui {

using install::utils::PathUtils;

namespace {

const std::string BUNDLE_SUFFIX = ".app";

void acceptAsCopy(QDropEvent& event) {
    event.setDropAction(Qt::CopyAction);
    event.accept();
}

// The (non-empty) path as an absolute one without a closing "/", as file managers name a folder.
std::string absoluteFilePath(const std::string& path) {
    std::string absolute = PathUtils::absolute(path);
    // "/Games/" becomes "/Games", while the size test keeps "/" itself from shrinking to an empty
    // path.
    while (absolute.size() > 1 && absolute.back() == '/')
        absolute.pop_back();
    return absolute;
}

bool endsWith(const std::string& text, const std::string& suffix) {
    // The size test comes first because the subtraction is unsigned and would wrap for a text
    // shorter than the suffix.
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

} // namespace

FileDropTargetListener::FileDropTargetListener(FileDrop& fileDrop, QWidget* targetComponent,
                                               WidgetBorder dragBorder,
                                               std::unique_ptr<FileDropListener> filesListener)
    : fileDrop_(fileDrop), targetComponent_(targetComponent), dragBorder_(std::move(dragBorder)),
      filesListener_(std::move(filesListener)) {}

FileDropTargetListener::~FileDropTargetListener() = default;

bool FileDropTargetListener::eventFilter(QObject* watched, QEvent* event) {
    if (watched != targetComponent_)
        return false;
    switch (event->type()) {
    case QEvent::DragEnter:
        dragEnter(*static_cast<QDragEnterEvent*>(event));
        return true;
    case QEvent::DragMove:
        dropActionChanged(*static_cast<QDragMoveEvent*>(event));
        return true;
    case QEvent::DragLeave:
        dragExit();
        return true;
    case QEvent::Drop:
        drop(*static_cast<QDropEvent*>(event));
        return true;
    default:
        return false;
    }
}

// All or nothing: a single URL that is not a local file, or has no path, voids the whole list, so
// a mixed drag is never partly taken.
std::optional<std::vector<std::string>> FileDropTargetListener::fileList(const QMimeData* data) {
    if (!data || !data->hasUrls())
        return std::nullopt;
    const QList<QUrl> urls = data->urls();
    if (urls.isEmpty())
        return std::nullopt;
    std::vector<std::string> files;
    for (const QUrl& url : urls) {
        // Paths are held as bytes in the file system's encoding, not as QString, from here on.
        std::string path = QFile::encodeName(url.toLocalFile()).toStdString();
        if (!url.isLocalFile() || path.empty())
            return std::nullopt;
        files.push_back(absoluteFilePath(path));
    }
    return files;
}

bool FileDropTargetListener::offersFileList(const QMimeData* data) {
    return fileList(data).has_value();
}

void FileDropTargetListener::dragEnter(QDragEnterEvent& event) {
    if (!offersFileList(event.mimeData())) {
        event.ignore();
        return;
    }
    // The border must be saved before the drag border replaces it; in the other order the drag
    // border would be stored as the normal one and would stay after the drag.
    fileDrop_.setNormalBorder(WidgetBorder::of(*targetComponent_));
    dragBorder_.applyTo(*targetComponent_);
    acceptAsCopy(event);
}

// The data is judged afresh on each move event, which carries its own accepted state; the border
// is left to enter and exit.
void FileDropTargetListener::dropActionChanged(QDragMoveEvent& event) {
    if (offersFileList(event.mimeData()))
        acceptAsCopy(event);
    else
        event.ignore();
}

void FileDropTargetListener::dragExit() {
    restoreNormalBorder();
}

void FileDropTargetListener::drop(QDropEvent& event) {
    std::optional<std::vector<std::string>> files = fileList(event.mimeData());
    // Accepting depends only on the data being a file list. Two folders, a plain file or
    // "/Games/Foo.app" are thus accepted as a copy, yet the listener is not called for them.
    if (files) {
        acceptAsCopy(event);
        if (isSingleNonBundleFolder(*files) && filesListener_)
            filesListener_->filesDropped(*files);
    } else
        event.ignore();
    // Last, so that the drag border stays up while the listener (and any box it opens) runs.
    restoreNormalBorder();
}

// Compares by value, so after a refused enter, or if other code has changed the border during the
// drag, the answer is no and the restore leaves the widget alone.
bool FileDropTargetListener::dragBorderShowing() const {
    return WidgetBorder::of(*targetComponent_) == dragBorder_;
}

void FileDropTargetListener::restoreNormalBorder() {
    if (dragBorderShowing() && fileDrop_.normalBorder())
        fileDrop_.normalBorder()->applyTo(*targetComponent_);
}

bool FileDropTargetListener::isSingleNonBundleFolder(const std::vector<std::string>& files) {
    // The suffix test relies on fileList having stripped closing slashes: "/Games/Foo.app/"
    // arrives as "/Games/Foo.app" and is recognised.
    return files.size() == 1 && PathUtils::isDirectory(files.front()) &&
           !endsWith(files.front(), BUNDLE_SUFFIX);
}

} // namespace install::ui
