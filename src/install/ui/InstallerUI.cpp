/*
 * Brings the interface up in steps on one thread: start() creates the application and the display
 * and queues InterfaceStartup, which in turn queues run(), and run() builds the window that the
 * event loop then serves. Within run() the frame is registered and titled before the menu bar is
 * built, because the bar looks both up. The methods for menus, folder text and authorization only
 * forward.
 */
#include "install/ui/InstallerUI.h"

#include "install/ui/DestinationPageServices.h"
#include "install/ui/FrameWindow.h"
#include "install/ui/InterfaceApplication.h"
#include "install/ui/InterfaceStartup.h"
#include "install/ui/MainFrameHolder.h"
#include "install/ui/MainWindowCloseListener.h"
#include "install/ui/MenuBarBuilder.h"
#include "install/ui/QtDisplay.h"
#include "install/ui/WelcomePage.h"
#include "install/ui/WizardPanel.h"
#include "install/utils/ErrorTrace.h"
#include "install/utils/InstallerPaths.h"
#include "install/utils/appmenu/OSXAdapter.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QPainter>

#include <exception>

namespace install::ui {

namespace {

// The same background the first on-screen paint will show, drawn before the window exists.
QImage firstFrameOf(WizardPanel& wizard) {
    // A new QImage holds uninitialised pixels, so it is filled before the wizard paints over it.
    QImage image(WizardPanel::WIDTH, WizardPanel::HEIGHT, QImage::Format_RGB32);
    image.fill(InstallerUI::BACKGROUND);
    QPainter painter(&image);
    wizard.paint(painter);
    return image;
}

} // namespace

void InstallerUI::start() {
    // The class keeps no state of its own, so a temporary made when the task runs is enough.
    InterfaceStartup startup([] { InstallerUI().run(); });
    // Only warnings and worse from the toolkit: nothing of its own at start-up.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.info=false"));
    // Qt needs the application object before anything else of the interface. As a local declared
    // first it is also destroyed last, after the display.
    InterfaceApplication application;
    QtDisplay display;
    // The lambda holds its own copy of the start-up, and is mutable because
    // InterfaceStartup::run() is not const.
    display.asyncExec([startup]() mutable { startup.run(); });
    application.exec();
}

std::optional<QString> InstallerUI::representedFile() {
    std::optional<std::string> bundle = utils::InstallerPaths::installerLocation();
    if (!bundle || !QFileInfo::exists(QFile::decodeName(bundle->c_str())))
        return std::nullopt;
    return QFile::decodeName(bundle->c_str());
}

FrameWindow* InstallerUI::getMainFrame() {
    return MainFrameHolder::get();
}

void InstallerUI::run() {
    auto* mainFrame = new FrameWindow(QString());
    // MenuBarBuilder throws while no main frame is registered, so this comes before
    // buildMenuBar().
    MainFrameHolder::set(mainFrame);
    FrameWindow& window = *mainFrame;
    // The window itself ignores close requests; the MainWindowCloseListener below decides whether
    // one ends the process.
    window.setCloseOperation(FrameWindow::CloseOperation::DoNothing);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, BACKGROUND);
    window.setPalette(palette);
    window.setAutoFillBackground(true);
    window.setWindowTitle(TITLE);

    auto* wizard = new WizardPanel;
    // No pointer is kept: the listener becomes a child of the window and is deleted with it.
    new MainWindowCloseListener(*wizard, window);
    if (std::optional<QString> bundle = representedFile())
        window.setWindowFilePath(*bundle);
    window.setMenuBar(buildMenuBar(window, false));

    utils::appmenu::OSXAdapter::setQuitEnabled(true);
    // A failure to set the About handler is only traced, so the window is still built without it.
    try {
        utils::appmenu::OSXAdapter::setAboutHandler(wizard, &WizardPanel::handleAboutEvent);
    } catch (const std::exception& error) {
        utils::writeTrace(error);
    }

    wizard->showPage(new WelcomePage, true);
    // The image is painted from the wizard, so the welcome page has to be in place by now.
    wizard->setFirstFrameImage(firstFrameOf(*wizard));
    window.setCentralWidget(wizard);

    window.pack();
    window.setNotResizable();
    window.centreOnScreen();
    // Screen coordinates grow downwards, so subtracting raises the window: a centred y of 200
    // becomes 137. Centring comes after pack(), once the window has its final size.
    window.move(window.x(), window.y() - RAISE);
    window.show();
}

QMenuBar* InstallerUI::buildMenuBar(FrameWindow& window, bool forAbout) {
    return MenuBarBuilder::build(window, forAbout);
}

QAction* InstallerUI::editMenuItem(const QString& title, Qt::Key key) {
    return MenuBarBuilder::editMenuItem(title, key);
}

std::string InstallerUI::chosenFolderText(const std::string& folder, const std::string& action) {
    return DestinationPageServices::chosenFolderText(folder, action);
}

bool InstallerUI::authorize() {
    return DestinationPageServices::authorize();
}

} // namespace install::ui
