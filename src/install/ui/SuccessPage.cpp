#include "install/ui/SuccessPage.h"

#include "install/ui/WizardHost.h"
#include "install/utils/InstallerResources.h"
#include "install/utils/SoundResource.h"
#include "platform/sync/LockedSlot.h"

#include <QLabel>
#include <QMetaObject>

#include <utility>

namespace install::ui {

using install::utils::InstallerResources;

namespace {

platform::sync::LockedSlot<std::string>& playerSlot() {
    static platform::sync::LockedSlot<std::string> player(install::utils::SoundResource::PLAYER);
    return player;
}

} // namespace

SuccessPage::SuccessPage()
    : ResultPage(nullptr, InstallerResources::SUCCESS_IMAGE, QStringLiteral("Install Succeeded")) {
    // "sucessfully" is the installer's own wording.
    addMessage(new QLabel(QStringLiteral("The software was sucessfully installed.")), 28, 0);
}

void SuccessPage::activate(WizardHost& host) {
    host.setPageTitle(QStringLiteral("Installation completed successfully"));
    host.setContinueText(QStringLiteral("Close"));
    host.setContinueDefault(true);
    // Queued, so that the sound starts once the page switch is over and whoever pressed Continue
    // does not wait for the player to start.
    QMetaObject::invokeMethod(this, &SuccessPage::playSuccessSound, Qt::QueuedConnection);
}

void SuccessPage::playSuccessSound() {
    std::string player = playerSlot().get();
    InstallerResources::getSuccessSound().play(player);
}

void SuccessPage::setSoundPlayer(std::string player) {
    playerSlot().set(std::move(player));
}

} // namespace install::ui
