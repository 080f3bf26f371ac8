#include "install/ui/InstallProgressPage.h"

#include "install/engine/ErrorStreamForwarder.h"
#include "install/engine/InstallPlan.h"
#include "install/engine/LaunchHelper.h"
#include "install/engine/RecordReader.h"
#include "install/ui/FailurePage.h"
#include "install/ui/ProgressPageAdapter.h"
#include "install/ui/SuccessPage.h"
#include "install/ui/WizardHost.h"
#include "install/utils/AuthProcess.h"
#include "install/utils/ErrorTrace.h"
#include "install/utils/InstallerResources.h"

#include <QLabel>
#include <QProgressBar>

#include <exception>

namespace install::ui {

using install::utils::InstallerResources;

namespace {

// The title and status lines come from the helper; they are shown as they stand, never as markup.
QLabel* addLine(QWidget& page, const QString& text, const QFont& font, const QRect& place) {
    auto* label = new QLabel(text, &page);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    label->setGeometry(place);
    return label;
}

} // namespace

InstallProgressPage::InstallProgressPage(WizardPage* destinationPage, engine::InstallPlan& plan)
    : WizardPage(nullptr), taskList_(plan.getTasks()), destinationPage_(destinationPage) {}

InstallProgressPage::~InstallProgressPage() {
    if (worker_.joinable())
        worker_.join();
}

void InstallProgressPage::activate(WizardHost& host) {
    host_ = &host;
    setPageLayout(nullptr);
    titleLabel_ = addLine(*this, QStringLiteral("Preparing to Install"),
                          InstallerResources::font(InstallerResources::BOLD, 16), QRect(7, 110, 400, 24));
    progressBar_ = new QProgressBar(this);
    progressBar_->setRange(0, 0);
    progressBar_->setTextVisible(false);
    progressBar_->setGeometry(6, 146, 400, 20);
    statusLabel_ = addLine(*this, QStringLiteral("Preparing"),
                           InstallerResources::font(InstallerResources::PLAIN, 13), QRect(9, 176, 400, 20));

    host.setPageTitle(QStringLiteral("Performing Installation"));
    host.setContinueEnabled(false);
    host.setQuitEnabled(false);
    worker_ = std::thread(&InstallProgressPage::run, this);
}

WizardPage* InstallProgressPage::nextPage() {
    if (failed_)
        return new FailurePage(destinationPage_);
    return new SuccessPage();
}

void InstallProgressPage::run() {
    bool endedProperly = false;
    try {
        endedProperly = readHelper();
    } catch (const std::exception& error) {
        utils::writeTrace(error);
    } catch (...) {
        utils::writeUnknownTrace();
    }
    if (!endedProperly)
        markFailed();
    // The end record's press has already moved the wizard on, unless that press itself failed.
    if (failed_ && !advanced_) {
        try {
            host_->pressContinue();
        } catch (const std::exception& error) {
            utils::writeTrace(error);
        } catch (...) {
            utils::writeUnknownTrace();
        }
    }
    workerFinished_ = true;
}

bool InstallProgressPage::readHelper() {
    ProgressPageAdapter adapter(*this);
    process_ = engine::launchHelper(taskList_);
    if (!process_)
        return false;
    // A helper with administrator rights has one pipe for everything, and no error stream.
    if (!dynamic_cast<utils::AuthProcess*>(process_.get())) {
        forwarder_ = std::make_unique<engine::ErrorStreamForwarder>(process_->getErrorStream());
        forwarder_->start();
    }
    engine::RecordReader reader(process_->getInputStream());
    return reader.readAll(adapter);
}

} // namespace install::ui
