#include "install/ui/WidgetBorder.h"

#include <QVariant>
#include <QWidget>

namespace install::ui {

namespace {

// Where a widget keeps the declarations of its border.
constexpr const char* BORDER_PROPERTY = "widgetBorder";

// The style sheet selector that matches the widget's own class only, never a subclass. Classes in
// a namespace are written with "--" in place of "::".
QString exactClassSelector(const QWidget& widget) {
    return QLatin1Char('.') + QString::fromLatin1(widget.metaObject()->className()).replace("::", "--");
}

} // namespace

WidgetBorder WidgetBorder::empty(int top, int left, int bottom, int right) {
    return WidgetBorder(QStringLiteral("border-style: solid; border-color: transparent; "
                                       "border-width: %1px %2px %3px %4px;")
                            .arg(top)
                            .arg(right)
                            .arg(bottom)
                            .arg(left));
}

WidgetBorder WidgetBorder::matte(int width, const QColor& color) {
    return WidgetBorder(QStringLiteral("border: %1px solid rgb(%2, %3, %4);")
                            .arg(width)
                            .arg(color.red())
                            .arg(color.green())
                            .arg(color.blue()));
}

WidgetBorder WidgetBorder::of(const QWidget& widget) {
    return WidgetBorder(widget.property(BORDER_PROPERTY).toString());
}

void WidgetBorder::applyTo(QWidget& widget) const {
    widget.setProperty(BORDER_PROPERTY, declaration_);
    widget.setStyleSheet(declaration_.isEmpty() ? QString()
                                                : exactClassSelector(widget) + QStringLiteral(" { ") +
                                                      declaration_ + QStringLiteral(" }"));
}

} // namespace install::ui
