/*
 * Ties a FileDropTargetListener to one widget by installing it as that widget's event filter, with
 * this object as its parent.
 */
#include "install/ui/FileDrop.h"

#include "install/ui/FileDropListener.h"
#include "install/ui/FileDropTargetListener.h"

#include <QWidget>

namespace install::ui {

namespace {
constexpr int DRAG_BORDER_WIDTH = 2;
}

FileDrop::FileDrop(QWidget* component, std::unique_ptr<FileDropListener> listener)
    : QObject(component),
      dropListener_(new FileDropTargetListener(
          *this, component, WidgetBorder::matte(DRAG_BORDER_WIDTH, dragBorderColor()), std::move(listener))) {
    // Parenting settles ownership: deleting the widget deletes this object, which in turn deletes
    // the listener, so the raw pointer needs no delete.
    dropListener_->setParent(this);
    attachDropTarget(component);
}

FileDrop::~FileDrop() = default;

void FileDrop::attachDropTarget(QWidget* component) {
    if (!component->parentWidget())
        return;
    // Qt sends drag and drop events only to widgets that accept drops; without this the filter
    // would see none.
    component->setAcceptDrops(true);
    component->installEventFilter(dropListener_);
}

} // namespace install::ui
