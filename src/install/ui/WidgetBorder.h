#pragma once

#include <QColor>
#include <QString>

class QWidget;

namespace install::ui {

// A border drawn inside a widget's edges; it takes its room from the contents, as a frame does.
// Qt widgets have no border object that can be taken off and put back, so a border lives in the
// widget's style sheet: one rule naming the widget's exact class, so that neither its children nor
// the tooltip it opens (a label of another class) take it up. The border last applied is kept on
// the widget, so that it can be read back and put back later.
class WidgetBorder {
public:
    // No border at all: an empty style sheet.
    WidgetBorder() = default;

    // Room on each side, drawn in no colour.
    static WidgetBorder empty(int top, int left, int bottom, int right);
    // A line of `width` pixels on all four sides in `color`.
    static WidgetBorder matte(int width, const QColor& color);

    // The border last applied to the widget, or no border.
    static WidgetBorder of(const QWidget& widget);
    void applyTo(QWidget& widget) const;

    bool operator==(const WidgetBorder& other) const = default;

private:
    explicit WidgetBorder(QString declaration) : declaration_(std::move(declaration)) {}

    // The style sheet declarations of the border, e.g. "border: 2px solid rgb(91, 137, 205);".
    QString declaration_;
};

} // namespace install::ui
