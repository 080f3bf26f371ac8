#pragma once

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace install::ui {

// The toolkit's file chooser, reduced to the platform's own panel. It never builds Qt's file lists
// and fields itself: it asks Qt's static dialogs, which show the native panel wherever the platform
// offers one (on a desktop without one, Qt's own dialog stands in). One chooser serves one dialog.
class NativeFileChooser {
public:
    // The panel's title: the one the installer has always shown.
    static constexpr const char* TITLE = "Open";

    // What the panel is asked for, as a stand-in panel sees it.
    struct Request {
        QWidget* parent; // none: a panel of no window
        QString title;
        QString startFolder;
        bool foldersOnly;
    };
    // Answers the chosen path, or none when the user cancelled.
    using Panel = std::function<std::optional<QString>(const Request&)>;

    // Files and folders until set otherwise.
    void setFoldersOnly(bool foldersOnly) { foldersOnly_ = foldersOnly; }
    bool foldersOnly() const { return foldersOnly_; }

    // Shows the modal open panel over `parent`, opening at `startFolder`, and returns once the user
    // has confirmed (the path chosen) or cancelled (none).
    std::optional<QString> showOpenDialog(QWidget* parent, const QString& startFolder) const;

    // Puts `panel` in place of the platform's panel for every chooser (an empty one restores it), so
    // that tests answer a folder or a cancel without a user; answers the one before.
    static Panel setPanel(Panel panel);

private:
    bool foldersOnly_ = false;
};

} // namespace install::ui
