#include "install/ui/NativeFileChooser.h"

#include <QFileDialog>

#include <mutex>
#include <utility>

namespace install::ui {

namespace {

std::mutex& panelLock() {
    static std::mutex lock;
    return lock;
}

NativeFileChooser::Panel& panelSlot() {
    static NativeFileChooser::Panel panel;
    return panel;
}

std::optional<QString> showPlatformPanel(const NativeFileChooser::Request& request) {
    QString chosen =
        request.foldersOnly
            ? QFileDialog::getExistingDirectory(request.parent, request.title, request.startFolder)
            : QFileDialog::getOpenFileName(request.parent, request.title, request.startFolder);
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen;
}

} // namespace

std::optional<QString> NativeFileChooser::showOpenDialog(QWidget* parent, const QString& startFolder) const {
    Panel panel;
    {
        std::lock_guard guard(panelLock());
        panel = panelSlot();
    }
    Request request{parent, QString::fromLatin1(TITLE), startFolder, foldersOnly_};
    return panel ? panel(request) : showPlatformPanel(request);
}

NativeFileChooser::Panel NativeFileChooser::setPanel(Panel panel) {
    std::lock_guard guard(panelLock());
    return std::exchange(panelSlot(), std::move(panel));
}

} // namespace install::ui
