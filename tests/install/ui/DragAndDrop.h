#pragma once

// Drags as a file manager makes them, delivered to a widget through the application as Qt delivers
// its own: the enter decides which widget gets the moves and the drop.

#include <QApplication>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

namespace testsupport {

// A file manager's drag of local files.
inline std::unique_ptr<QMimeData> fileListData(const std::vector<std::string>& paths) {
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    for (const std::string& path : paths)
        urls.push_back(QUrl::fromLocalFile(QString::fromStdString(path)));
    data->setUrls(urls);
    return data;
}

inline std::unique_ptr<QMimeData> textData(const QString& text) {
    auto data = std::make_unique<QMimeData>();
    data->setText(text);
    return data;
}

// What the target answered: whether it took the event, and with which action.
struct DragAnswer {
    bool accepted;
    Qt::DropAction action;
};

// A file manager offers copy and move, and proposes a move within one volume.
constexpr Qt::DropActions FILE_MANAGER_ACTIONS = Qt::CopyAction | Qt::MoveAction;

inline DragAnswer answerOf(const QDropEvent& event) {
    return {event.isAccepted(), event.dropAction()};
}

inline QPoint centreOf(const QWidget& widget) {
    return widget.rect().center();
}

inline DragAnswer dragEnter(QWidget& target, const QMimeData& data) {
    QDragEnterEvent event(centreOf(target), FILE_MANAGER_ACTIONS, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &event);
    return answerOf(event);
}

// A move, or a change of the drop action (a modifier pressed during the drag).
inline DragAnswer dragMove(QWidget& target, const QMimeData& data,
                           Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QDragMoveEvent event(centreOf(target), FILE_MANAGER_ACTIONS, &data, Qt::LeftButton, modifiers);
    QApplication::sendEvent(&target, &event);
    return answerOf(event);
}

inline void dragLeave(QWidget& target) {
    QDragLeaveEvent event;
    QApplication::sendEvent(&target, &event);
}

inline DragAnswer drop(QWidget& target, const QMimeData& data) {
    QDropEvent event(QPointF(centreOf(target)), FILE_MANAGER_ACTIONS, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &event);
    return answerOf(event);
}

// A whole drag that ends in a drop: enter, one move, drop.
inline DragAnswer dragAndDrop(QWidget& target, const QMimeData& data) {
    dragEnter(target, data);
    dragMove(target, data);
    return drop(target, data);
}

} // namespace testsupport
