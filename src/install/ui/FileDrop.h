#pragma once

#include "install/ui/WidgetBorder.h"

#include <QColor>
#include <QObject>

#include <memory>
#include <optional>

class QWidget;

namespace install::ui {

class FileDropListener;
class FileDropTargetListener;

// Makes one widget take a folder dragged onto it from a file manager. While a file list hovers over
// the widget it shows a blue border of 2 pixels and the drag is accepted as a copy; a drop of exactly
// one folder that is not an application bundle goes to the listener. Every other drop is ignored or
// refused, and the widget's own border comes back when the drag ends.
//
// The FileDrop is a child of its widget and lives as long as it does. It covers the widget alone,
// not its children.
class FileDrop : public QObject {
    Q_OBJECT
public:
    // The drop target is registered only when the component already sits in a container; otherwise
    // nothing is registered and nothing is reported. Later changes of its parent are not followed.
    // `listener` may be none: drops are then taken and dropped on the floor.
    FileDrop(QWidget* component, std::unique_ptr<FileDropListener> listener);
    ~FileDrop() override;

    // Red 91, green 137, blue 205, for every drop target.
    static QColor dragBorderColor() { return QColor(91, 137, 205); }

    FileDropTargetListener& dropListener() const { return *dropListener_; }

    // The component's border as it was when the current drag entered; none until the first drag
    // that was accepted.
    const std::optional<WidgetBorder>& normalBorder() const { return normalBorder_; }
    void setNormalBorder(const WidgetBorder& border) { normalBorder_ = border; }

private:
    void attachDropTarget(QWidget* component);

    FileDropTargetListener* dropListener_;
    std::optional<WidgetBorder> normalBorder_;
};

} // namespace install::ui
