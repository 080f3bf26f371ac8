#include "install/ui/InstallerUI.h"

#include "install/ui/AppMenuRenderer.h"
#include "install/ui/CloseWindowAction.h"
#include "install/ui/FrameWindow.h"
#include "install/ui/InterfaceApplication.h"
#include "install/ui/InterfaceStartup.h"
#include "install/ui/MainWindowCloseListener.h"
#include "install/ui/MinimizeWindowAction.h"
#include "install/ui/QtDisplay.h"
#include "install/ui/WelcomePage.h"
#include "install/ui/WindowItemListener.h"
#include "install/ui/WizardPanel.h"
#include "install/utils/ErrorTrace.h"
#include "install/utils/InstallerPaths.h"
#include "install/utils/PrivilegedExec.h"
#include "install/utils/appmenu/OSXAdapter.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>

#include <stdexcept>

namespace install::ui {

namespace {

// Made by `run` and kept for the life of the process.
FrameWindow* mainFrame = nullptr;

// The same background the first on-screen paint will show, drawn before the window exists.
QImage firstFrameOf(WizardPanel& wizard) {
    QImage image(WizardPanel::WIDTH, WizardPanel::HEIGHT, QImage::Format_RGB32);
    image.fill(InstallerUI::BACKGROUND);
    QPainter painter(&image);
    wizard.paint(painter);
    return image;
}

} // namespace

void InstallerUI::start() {
    InterfaceStartup startup;
    // Only warnings and worse from the toolkit: nothing of its own at start-up.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.info=false"));
    InterfaceApplication application;
    QtDisplay display;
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
    return mainFrame;
}

void InstallerUI::run() {
    mainFrame = new FrameWindow(QString());
    FrameWindow& window = *mainFrame;
    window.setCloseOperation(FrameWindow::CloseOperation::DoNothing);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, BACKGROUND);
    window.setPalette(palette);
    window.setAutoFillBackground(true);
    window.setWindowTitle(TITLE);

    auto* wizard = new WizardPanel;
    new MainWindowCloseListener(*wizard, window);
    if (std::optional<QString> bundle = representedFile())
        window.setWindowFilePath(*bundle);
    window.setMenuBar(buildMenuBar(window, false));

    utils::appmenu::OSXAdapter::setQuitEnabled(true);
    try {
        utils::appmenu::OSXAdapter::setAboutHandler(wizard, &WizardPanel::handleAboutEvent);
    } catch (const std::exception& error) {
        utils::writeTrace(error);
    }

    wizard->showPage(new WelcomePage, true);
    wizard->setFirstFrameImage(firstFrameOf(*wizard));
    window.setCentralWidget(wizard);

    window.pack();
    window.setNotResizable();
    window.centreOnScreen();
    window.move(window.x(), window.y() - RAISE);
    window.show();
}

QMenuBar* InstallerUI::buildMenuBar(FrameWindow& window, bool forAbout) {
    if (!mainFrame)
        throw std::logic_error("The menu bar needs the main window");
    auto* bar = new QMenuBar;
    // The menus stay inside the window on every desktop, the application menu included.
    bar->setNativeMenuBar(false);

    QMenu* file = bar->addMenu(QStringLiteral("File"));
    file->addAction(new CloseWindowAction(window, file));

    QMenu* edit = bar->addMenu(QStringLiteral("Edit"));
    for (auto [title, key] : {std::pair{"Cut", Qt::Key_X}, {"Copy", Qt::Key_C}, {"Paste", Qt::Key_V}}) {
        QAction* item = editMenuItem(QString::fromLatin1(title), key);
        item->setParent(edit);
        edit->addAction(item);
    }

    QMenu* windowMenu = bar->addMenu(QStringLiteral("Window"));
    windowMenu->addAction(new MinimizeWindowAction(window, windowMenu));
    QAction* zoom = windowMenu->addAction(QStringLiteral("Zoom"));
    zoom->setEnabled(false);
    windowMenu->addSeparator();
    QAction* mainWindowItem = windowMenu->addAction(mainFrame->windowTitle());
    mainWindowItem->setCheckable(true);
    mainWindowItem->setChecked(!forAbout);
    new WindowItemListener(forAbout, *mainWindowItem);

    AppMenuRenderer::render(*bar);
    return bar;
}

QAction* InstallerUI::editMenuItem(const QString& title, Qt::Key key) {
    auto* item = new QAction(title);
    item->setShortcut(QKeySequence(Qt::CTRL | key));
    item->setMenuRole(QAction::NoRole);
    item->setEnabled(false);
    return item;
}

std::string InstallerUI::chosenFolderText(const std::string& folder, const std::string& action) {
    std::size_t slash = folder.rfind('/');
    std::string name = slash == std::string::npos ? folder : folder.substr(slash + 1);
    return "You have chosen to " + action + " in the folder \"" + name + "\" on the volume \"" +
           utils::InstallerPaths::volumeName(folder) + "\".";
}

bool InstallerUI::authorize() {
    return utils::PrivilegedExec::authenticate();
}

} // namespace install::ui
