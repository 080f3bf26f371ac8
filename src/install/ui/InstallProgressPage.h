#pragma once

#include "install/engine/InstallTask.h"
#include "install/ui/PendingProgress.h"
#include "install/ui/WizardPage.h"

#include <atomic>
#include <memory>
#include <thread>

class QLabel;
class QProgressBar;

namespace install::engine {
class HelperSession;
class InstallPlan;
} // namespace install::engine

namespace install::ui {

// The page of the step "Installation". Once shown it runs the helper on a worker thread of its own,
// mirrors the helper's records in a title, a status line and a bar, and presses Continue itself
// when the run has ended, towards the success page or, when the run failed, the failure page.
// While it is shown the user can neither go back, nor continue, nor quit.
class InstallProgressPage : public WizardPage {
    Q_OBJECT
public:
    // Takes the plan's task list (building it, which may throw) and starts nothing. The destination
    // page becomes the failure page's way back.
    InstallProgressPage(WizardPage* destinationPage, engine::InstallPlan& plan);
    // Waits for the worker, not for the helper. The frame keeps every page, so in the program this
    // never runs while an installation does.
    ~InstallProgressPage() override;

    // Builds the widgets, forbids Continue and quitting and starts the worker.
    void activate(WizardHost& host) override;
    // A new failure page leading back to the destination page when the run failed, else a new
    // success page.
    WizardPage* nextPage() override;

    // The worker's body: once the helper of the installation before has ended, starts the helper,
    // reads its records, lets go of its pipes and presses Continue once. Never touches a widget.
    void run();

    bool failed() const { return failed_; }
    bool advanced() const { return advanced_; }
    // Whether the worker has come to its end, having pressed Continue for the last time.
    bool workerFinished() const { return workerFinished_; }
    WizardHost* host() const { return host_; }
    // The run's helper; none before the worker has started one, or when it could not. Read it once
    // the worker has finished.
    engine::HelperSession* helperSession() const { return session_.get(); }
    // None before activation.
    QLabel* titleLabel() const { return titleLabel_; }
    QLabel* statusLabel() const { return statusLabel_; }
    QProgressBar* progressBar() const { return progressBar_; }

private:
    friend class ProgressPageAdapter;
    // Flags only ever go from false to true, and only the worker sets them.
    void markFailed() { failed_ = true; }
    void markAdvanced() { advanced_ = true; }
    // Answers whether the run ended properly, with the end record.
    bool readHelper();

    engine::TaskList taskList_;
    WizardPage* destinationPage_;
    WizardHost* host_ = nullptr;
    QLabel* titleLabel_ = nullptr;
    QLabel* statusLabel_ = nullptr;
    QProgressBar* progressBar_ = nullptr;
    std::atomic<bool> failed_ = false;
    std::atomic<bool> advanced_ = false;
    std::atomic<bool> workerFinished_ = false;

    // The newest count of units done, handed from the worker to the interface thread.
    PendingProgress pendingProgress_;
    // Shared with LatestHelper, which keeps it until the next installation's helper starts.
    std::shared_ptr<engine::HelperSession> session_;
    std::thread worker_;
};

} // namespace install::ui
