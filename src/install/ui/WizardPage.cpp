#include "install/ui/WizardPage.h"

#include <QFontMetrics>
#include <QLabel>
#include <QStringList>
#include <QVBoxLayout>

namespace install::ui {

WizardPage::WizardPage(WizardPage* previousPage) : previousPage_(previousPage) {
    setAutoFillBackground(false);
    // A child added without further ado takes the whole page, as the centre of a border layout does.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

WizardPage::~WizardPage() = default;

bool WizardPage::canContinue() {
    return true;
}

QWidget* WizardPage::getWindow() const {
    // A page without a parent is a top-level widget to the toolkit, but it is in no window.
    QWidget* top = window();
    return top == this ? nullptr : top;
}

void WizardPage::wrapLabel(QLabel& label, int maxWidth) {
    const QFontMetrics metrics(label.font());
    const QString text = label.text();
    // Empty words inside the text stay and trailing ones go, so a text of spaces alone has no word;
    // a text without any space, the empty one included, is one word.
    QStringList words = text.split(QLatin1Char(' '));
    if (text.contains(QLatin1Char(' ')))
        while (!words.isEmpty() && words.last().isEmpty())
            words.removeLast();

    QString line;
    QString output = QStringLiteral("<html>");
    for (const QString& word : words) {
        const QString piece = word + QLatin1Char(' ');
        line += piece;
        if (metrics.horizontalAdvance(line) > maxWidth) {
            line = piece;
            output += QStringLiteral("<br>");
        }
        output += piece;
    }
    output += QStringLiteral("</html>");
    label.setText(output);
}

QSize WizardPage::sizeHint() const {
    return QSize(WIDTH, HEIGHT);
}

void WizardPage::setPageLayout(QLayout* replacement) {
    delete layout();
    if (replacement)
        setLayout(replacement);
}

} // namespace install::ui
