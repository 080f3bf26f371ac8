/*
 * Asks either a replacement panel or Qt's static dialogs for a path, the replacement sitting in
 * one locked slot that choosers share while foldersOnly_ belongs to each.
 */
#include "install/ui/NativeFileChooser.h"

#include "platform/sync/LockedSlot.h"

#include <QFileDialog>

#include <utility>

namespace install::ui {

namespace {

platform::sync::LockedSlot<NativeFileChooser::Panel>& panelSlot() {
    static platform::sync::LockedSlot<NativeFileChooser::Panel> panel;
    return panel;
}

std::optional<QString> showPlatformPanel(const NativeFileChooser::Request& request) {
    QString chosen =
        request.foldersOnly
            ? QFileDialog::getExistingDirectory(request.parent, request.title, request.startFolder)
            : QFileDialog::getOpenFileName(request.parent, request.title, request.startFolder);
    // Qt's static dialogs answer a cancel with an empty string.
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen;
}

} // namespace

std::optional<QString> NativeFileChooser::showOpenDialog(QWidget* parent, const QString& startFolder) const {
    // Called through a local copy, so a setPanel made while the panel is open counts from the next
    // call.
    Panel panel = panelSlot().get();
    Request request{parent, QString::fromLatin1(TITLE), startFolder, foldersOnly_};
    return panel ? panel(request) : showPlatformPanel(request);
}

NativeFileChooser::Panel NativeFileChooser::setPanel(Panel panel) {
    return panelSlot().exchange(std::move(panel));
}

} // namespace install::ui
