#pragma once

#include <QColor>
#include <QWidget>

namespace install::ui {

// The white, grey-edged panel in which the wizard shows its one page; the page fills everything
// inside the 1-pixel border.
class PageArea : public QWidget {
    Q_OBJECT
public:
    static constexpr int WIDTH = 418;
    static constexpr int HEIGHT = 331;
    static inline const QColor BORDER_COLOR{128, 128, 128};

    explicit PageArea(QWidget* parent);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace install::ui
