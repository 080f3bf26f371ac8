/*
 * Places a single child in the middle of the room inside the margins. Added items are held here
 * until takeAt hands them out. Sizing and setGeometry go through onlyChild, so a wrong number of
 * children throws there and not on adding.
 */
#include "install/ui/CenterLayout.h"

#include <stdexcept>

namespace install::ui {

namespace {

// Where a child of `preferred` length goes within `available`: halfway, the halving truncating
// toward zero, or at the start with the available length when it does not fit.
struct Span {
    int offset;
    int length;
};

Span centred(int available, int preferred) {
    // With 100 available and 41 preferred the offset is 29; with 40 available and 60 preferred it
    // is -10, which gives offset 0 and length 40.
    int offset = (available - preferred) / 2;
    if (offset < 0)
        return {0, available};
    return {offset, preferred};
}

} // namespace

CenterLayout::CenterLayout(QWidget* parent) : QLayout(parent) {
    setContentsMargins(0, 0, 0, 0);
}

CenterLayout::~CenterLayout() {
    // The layout owns its items, and QLayout's destructor does not delete them. Deleting a
    // widget's item leaves the widget to its parent.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void CenterLayout::addItem(QLayoutItem* item) {
    items_.append(item);
}

QLayoutItem* CenterLayout::itemAt(int index) const {
    return items_.value(index);
}

QLayoutItem* CenterLayout::takeAt(int index) {
    if (index < 0 || index >= items_.size())
        return nullptr;
    return items_.takeAt(index);
}

int CenterLayout::count() const {
    return static_cast<int>(items_.size());
}

QLayoutItem& CenterLayout::onlyChild() const {
    if (items_.size() != 1)
        throw std::logic_error("CenterLayout must have exactly one component");
    return *items_.first();
}

QSize CenterLayout::sizeHint() const {
    return onlyChild().sizeHint();
}

QSize CenterLayout::minimumSize() const {
    return onlyChild().minimumSize();
}

void CenterLayout::setGeometry(const QRect& rect) {
    QLayoutItem& child = onlyChild();
    QLayout::setGeometry(rect);
    const QMargins insets = contentsMargins();
    const QSize preferred = child.sizeHint();
    // Width 200 with side margins 10 and 30 leaves 160; a child 100 wide gets offset 30 and starts
    // 40 from the rectangle's left edge.
    const Span x = centred(rect.width() - insets.left() - insets.right(), preferred.width());
    const Span y = centred(rect.height() - insets.top() - insets.bottom(), preferred.height());
    child.setGeometry(
        QRect(rect.x() + insets.left() + x.offset, rect.y() + insets.top() + y.offset, x.length, y.length));
}

} // namespace install::ui
