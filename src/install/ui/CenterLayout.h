#pragma once

#include <QLayout>
#include <QList>

namespace install::ui {

// Centres the one child of its container at the child's preferred size; in a direction in which
// the child is larger than the room inside the margins it goes to the edge and takes the room's
// size. The child is given with addWidget. With no child or more than one, sizing and laying out
// throw std::logic_error "CenterLayout must have exactly one component". Margins start at zero.
class CenterLayout : public QLayout {
    Q_OBJECT
public:
    explicit CenterLayout(QWidget* parent = nullptr);
    ~CenterLayout() override;

    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override;

    // The child's preferred and minimum sizes; the margins are not added.
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    QLayoutItem& onlyChild() const;

    QList<QLayoutItem*> items_;
};

} // namespace install::ui
