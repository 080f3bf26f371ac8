#pragma once

namespace install::ui {

class WizardPanel;

// The Continue handling of a wizard frame as a unit of work, so that it can be run on the
// interface thread on behalf of another one.
class PressContinueTask {
public:
    explicit PressContinueTask(WizardPanel& panel) : panel_(panel) {}

    void run();

private:
    WizardPanel& panel_;
};

} // namespace install::ui
