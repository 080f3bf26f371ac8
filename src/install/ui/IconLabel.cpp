#include "install/ui/IconLabel.h"

#include <QPainter>

#include <algorithm>

namespace install::ui {

IconLabel::IconLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setIndent(0);
}

void IconLabel::setIcon(const QPixmap& icon) {
    icon_ = icon;
    // The text keeps clear of the icon through the label's own indent, which its size hint counts.
    setIndent(icon_.isNull() ? 0 : icon_.width() + ICON_TEXT_GAP);
    updateGeometry();
    update();
}

QSize IconLabel::withIconHeight(QSize size) const {
    if (icon_.isNull())
        return size;
    // What the frame and the margins take, whatever size the label has now.
    int around = height() - contentsRect().height() + 2 * margin();
    size.setHeight(std::max(size.height(), icon_.height() + around));
    return size;
}

QSize IconLabel::sizeHint() const {
    return withIconHeight(QLabel::sizeHint());
}

QSize IconLabel::minimumSizeHint() const {
    return withIconHeight(QLabel::minimumSizeHint());
}

QRect IconLabel::iconRect() const {
    QRect contents = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    return QRect(contents.left(), contents.top() + (contents.height() - icon_.height()) / 2, icon_.width(),
                 icon_.height());
}

void IconLabel::paintEvent(QPaintEvent* event) {
    QLabel::paintEvent(event);
    if (icon_.isNull())
        return;
    QPainter painter(this);
    painter.drawPixmap(iconRect(), icon_);
}

} // namespace install::ui
