/*
 * Runs the native chooser restricted to folders and converts paths between the callers'
 * file-system bytes and Qt's strings on the way in and out.
 */
#include "install/ui/FolderDialog.h"

#include "install/ui/NativeFileChooser.h"

#include <QFile>
#include <QFileInfo>

namespace install::ui {

std::optional<std::string> FolderDialog::chooseFolder(QWidget* parent, const std::string& startFolder) {
    NativeFileChooser chooser;
    chooser.setFoldersOnly(true);
    std::optional<QString> chosen = chooser.showOpenDialog(parent, QFile::decodeName(startFolder.c_str()));
    if (!chosen)
        return std::nullopt;
    // Encoding reverses the decoding above, so names outside ASCII come back in the form callers
    // pass in.
    return QFile::encodeName(QFileInfo(*chosen).absoluteFilePath()).toStdString();
}

} // namespace install::ui
