#include "install/ui/AboutWindow.h"

#include "install/ui/BlankTitleBar.h"
#include "install/ui/CenterLayout.h"
#include "install/ui/InstallerUI.h"
#include "install/utils/InstallerResources.h"

#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

namespace install::ui {

using install::utils::InstallerResources;

namespace {

constexpr int ICON_IMAGE = 11;

// A label centred across the panel, with empty room above and below it and none at the sides.
QLabel* addLabel(QVBoxLayout& box, QLabel* label, int above, int below) {
    label->setAlignment(Qt::AlignHCenter);
    label->setContentsMargins(0, above, 0, below);
    box.addWidget(label, 0, Qt::AlignHCenter);
    return label;
}

QLabel* textLabel(const QString& text, int style, int size) {
    auto* label = new QLabel(text);
    label->setFont(InstallerResources::font(style, size));
    return label;
}

} // namespace

AboutWindow& AboutWindow::getInstance() {
    // Made once even if two threads ask at the same time; never destroyed, as the process's end
    // takes the window with it.
    static AboutWindow* instance = new AboutWindow;
    return *instance;
}

AboutWindow::AboutWindow() : FrameWindow(QString()) {
    BlankTitleBar::keep(*this);
    auto* panel = new QWidget;
    auto* box = new QVBoxLayout(panel);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);

    auto* icon = new QLabel;
    icon->setPixmap(QPixmap::fromImage(InstallerResources::getImage(ICON_IMAGE).value_or(QImage())));
    addLabel(*box, icon, 0, 0);
    addLabel(*box, textLabel(NAME, InstallerResources::BOLD, 14), 13, 0);
    addLabel(*box, textLabel(VERSION, InstallerResources::PLAIN, 10), 9, 0);
    addLabel(*box, textLabel(NOTICE, InstallerResources::PLAIN, 10), 8, 11);

    auto* content = new QWidget;
    auto* centre = new CenterLayout(content);
    centre->addWidget(panel);
    setCentralWidget(content);

    resize(WIDTH, HEIGHT);
    setNotResizable();
    centreOnScreen();
    setMenuBar(InstallerUI::buildMenuBar(*this, true));
    setCloseOperation(CloseOperation::Hide);
}

} // namespace install::ui
