#pragma once

// What the interface's widget tests share: one toolkit application per test process, the
// installer's real resources as the build generated them, and the seams of the modal message box
// and the process's end replaced by recorders.

#include "install/ui/ModalMessage.h"
#include "install/ui/ProcessExit.h"
#include "install/ui/WizardPanel.h"
#include "install/utils/InstallerResources.h"
#include "install/utils/Settings.h"
#include "platform/appkit/ApplicationMenu.h"
#include "platform/appkit/NSApplication.h"

#include <QApplication>
#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>
#include <vector>

namespace testsupport {

// Never destroyed: at the process's end the toolkit's own statics may already be gone.
inline QApplication& widgetApplication() {
    static int argc = 1;
    static char name[] = "vorn-ui-test";
    static char* argv[] = {name, nullptr};
    static QApplication* application = new QApplication(argc, argv);
    return *application;
}

// Loads the resources of the built bundle once per process; a missing one ends the process.
inline void loadBundleResources() {
    static const bool loaded = [] {
        install::utils::Settings::set(install::utils::Settings::INSTALLER_RESOURCE_PATH,
                                      VORN_BUNDLE_RESOURCES);
        install::utils::InstallerResources::loadAll();
        return true;
    }();
    static_cast<void>(loaded);
}

// The application menu the interface start-up gives the process, so that quitting has its item.
inline void ensureApplicationMenu() {
    auto& application = platform::appkit::NSApplication::sharedApplication();
    if (!application.mainMenu())
        application.setMainMenu(platform::appkit::ApplicationMenu::mainMenu("Vorn II Installer"));
}

inline bool quitItemEnabled() {
    auto& application = platform::appkit::NSApplication::sharedApplication();
    return application.mainMenu()
        ->itemAtIndex(0)
        ->submenu()
        ->itemAtIndex(platform::appkit::ApplicationMenu::QUIT_INDEX)
        ->isEnabled();
}

inline QImage resourceImage(int slot) {
    auto image = install::utils::InstallerResources::getImage(slot);
    return image ? *image : QImage();
}

// Message boxes and ends of the process, recorded in place of the real ones while it lives.
class InterfaceRecorder {
public:
    InterfaceRecorder() {
        previousPresenter_ = install::ui::ModalMessage::setPresenter(
            [this](const install::ui::ModalMessage::Request& request) { messages.push_back(request); });
        previousExit_ = install::ui::ProcessExit::setHandler([this](int status) { exits.push_back(status); });
    }
    ~InterfaceRecorder() {
        install::ui::ModalMessage::setPresenter(previousPresenter_);
        install::ui::ProcessExit::setHandler(previousExit_);
    }
    InterfaceRecorder(const InterfaceRecorder&) = delete;
    InterfaceRecorder& operator=(const InterfaceRecorder&) = delete;

    std::vector<install::ui::ModalMessage::Request> messages;
    std::vector<int> exits;

private:
    install::ui::ModalMessage::Presenter previousPresenter_;
    install::ui::ProcessExit::Handler previousExit_;
};

// A new wizard frame at its own size inside a new window, kept in `window`, that stays hidden unless a
// test shows it, so the only paints are the test's own.
inline install::ui::WizardPanel* newFrameInHiddenWindow(std::unique_ptr<QWidget>& window) {
    window = std::make_unique<QWidget>();
    auto* frame = new install::ui::WizardPanel;
    frame->setParent(window.get());
    frame->setGeometry(0, 0, install::ui::WizardPanel::WIDTH, install::ui::WizardPanel::HEIGHT);
    return frame;
}

// The base of widget test fixtures.
class WidgetTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        widgetApplication();
        loadBundleResources();
        ensureApplicationMenu();
    }

    InterfaceRecorder recorder;
};

} // namespace testsupport
