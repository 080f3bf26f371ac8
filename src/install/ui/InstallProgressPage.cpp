#include "install/ui/InstallProgressPage.h"

#include "install/engine/HelperSession.h"
#include "install/engine/InstallPlan.h"
#include "install/engine/LatestHelper.h"
#include "install/engine/LaunchHelper.h"
#include "install/engine/RecordReader.h"
#include "install/ui/FailurePage.h"
#include "install/ui/ProgressPageAdapter.h"
#include "install/ui/SuccessPage.h"
#include "install/ui/WizardHost.h"
#include "install/utils/ErrorTrace.h"
#include "install/utils/InstallerResources.h"

#include <QLabel>
#include <QProgressBar>

#include <chrono>
#include <exception>
#include <string>

namespace install::ui {

using install::utils::InstallerResources;

namespace {

// How long a new installation waits for the helper of the one before to end. That helper stops at
// its next record once its reader has gone; one that does not is not for this run to overtake.
constexpr std::chrono::seconds PREVIOUS_HELPER_PATIENCE{10};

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
    utils::traced([&] { endedProperly = readHelper(); });
    // Nothing more is read, however the reading ended: a helper still at work must stop at its next
    // record rather than go on installing for no one.
    if (session_)
        session_->letGo();
    if (!endedProperly)
        markFailed();
    // The end record's press has already moved the wizard on, unless that press itself failed.
    if (failed_ && !advanced_)
        utils::traced([this] { host_->pressContinue(); });
    workerFinished_ = true;
}

bool InstallProgressPage::readHelper() {
    ProgressPageAdapter adapter(*this);
    // The page still says "Preparing" meanwhile.
    if (!engine::LatestHelper::awaitEnd(PREVIOUS_HELPER_PATIENCE)) {
        utils::writeErrorLine("The helper of the previous installation is still running after " +
                              std::to_string(PREVIOUS_HELPER_PATIENCE.count()) + " seconds");
        return false;
    }
    session_ = engine::launchHelperSession(taskList_);
    if (!session_)
        return false;
    engine::LatestHelper::remember(session_);
    engine::RecordReader reader(session_->records());
    return reader.readAll(adapter);
}

} // namespace install::ui
