#include "install/ui/PageArea.h"

#include <QPainter>
#include <QVBoxLayout>

namespace install::ui {

PageArea::PageArea(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(false);
    // The border's 1-pixel inset is the layout's margin, so the page never covers the border.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
}

QSize PageArea::sizeHint() const {
    return QSize(WIDTH, HEIGHT);
}

void PageArea::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(0, 0, WIDTH, HEIGHT, Qt::white);
    painter.setPen(BORDER_COLOR);
    painter.drawRect(0, 0, width() - 1, height() - 1);
}

} // namespace install::ui
