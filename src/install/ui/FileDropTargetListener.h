#pragma once

#include "install/ui/WidgetBorder.h"

#include <QObject>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QMimeData;
class QWidget;

namespace install::ui {

class FileDrop;
class FileDropListener;

// The drop target of one widget: it takes Qt's drag and drop events of that widget (as an event
// filter, so the widget itself never sees them), shows the drag border while a file list hovers over
// it, and hands a dropped single folder to its listener.
class FileDropTargetListener : public QObject {
    Q_OBJECT
public:
    FileDropTargetListener(FileDrop& fileDrop, QWidget* targetComponent, WidgetBorder dragBorder,
                           std::unique_ptr<FileDropListener> filesListener);
    ~FileDropTargetListener() override;

    void dragEnter(QDragEnterEvent& event);
    // Qt tells of a changed drop action, and of every move, with a drag move event.
    void dropActionChanged(QDragMoveEvent& event);
    void dragExit();
    void drop(QDropEvent& event);

    // Whether the data is a list of local files: a file manager's drag. A list that names anything
    // else (a web address, say) is not one, nor is text.
    static bool offersFileList(const QMimeData* data);
    // The absolute paths of the files the data lists, none when it is not a file list.
    static std::optional<std::vector<std::string>> fileList(const QMimeData* data);

    const WidgetBorder& dragBorder() const { return dragBorder_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool dragBorderShowing() const;
    void restoreNormalBorder();
    // Exactly one folder (a link to one counts) whose path does not end with ".app", case-sensitively.
    static bool isSingleNonBundleFolder(const std::vector<std::string>& files);

    FileDrop& fileDrop_;
    QWidget* targetComponent_;
    WidgetBorder dragBorder_;
    std::unique_ptr<FileDropListener> filesListener_;
};

} // namespace install::ui
