#pragma once

#include <QLabel>
#include <QPixmap>

namespace install::ui {

// A label that shows an icon followed by its text, in one widget: Qt's label shows a picture or a
// text, never both. The text is always plain, whatever it holds. The icon sits at the left of the
// contents, centred vertically, with a gap of ICON_TEXT_GAP pixels before the text.
class IconLabel : public QLabel {
    Q_OBJECT
public:
    static constexpr int ICON_TEXT_GAP = 4;

    explicit IconLabel(QWidget* parent = nullptr);

    // A null pixmap takes the icon away.
    void setIcon(const QPixmap& icon);
    const QPixmap& icon() const { return icon_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSize withIconHeight(QSize size) const;
    QRect iconRect() const;

    QPixmap icon_;
};

} // namespace install::ui
