#pragma once

// The toolkit's option box replaced, while the object lives, by one that answers what a test
// scripted (an option's index, or none for a box closed without a button) and records what it was
// asked.

#include "install/ui/ModalOption.h"

#include <deque>
#include <optional>
#include <vector>

namespace testsupport {

class ScriptedOptionBox {
public:
    using Request = install::ui::ModalOption::Request;

    ScriptedOptionBox() {
        previous_ = install::ui::ModalOption::setPresenter([this](const Request& request) {
            requests.push_back(request);
            std::optional<int> answer;
            if (!answers_.empty()) {
                answer = answers_.front();
                answers_.pop_front();
            }
            return answer;
        });
    }
    ~ScriptedOptionBox() { install::ui::ModalOption::setPresenter(previous_); }
    ScriptedOptionBox(const ScriptedOptionBox&) = delete;
    ScriptedOptionBox& operator=(const ScriptedOptionBox&) = delete;

    // The next box answers `option`; unscripted boxes are closed without a button.
    void answer(std::optional<int> option) { answers_.push_back(option); }

    std::vector<Request> requests;

private:
    std::deque<std::optional<int>> answers_;
    install::ui::ModalOption::Presenter previous_;
};

} // namespace testsupport
