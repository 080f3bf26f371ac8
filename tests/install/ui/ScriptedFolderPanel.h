#pragma once

// The platform's folder panel replaced, while the object lives, by one that answers what a test
// scripted (a folder or a cancel) and records what it was asked.

#include "install/ui/NativeFileChooser.h"

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

class ScriptedFolderPanel {
public:
    using Request = install::ui::NativeFileChooser::Request;

    ScriptedFolderPanel() {
        previous_ = install::ui::NativeFileChooser::setPanel([this](const Request& request) {
            requests.push_back(request);
            std::optional<QString> answer;
            if (!answers_.empty()) {
                answer = answers_.front();
                answers_.pop_front();
            }
            return answer;
        });
    }
    ~ScriptedFolderPanel() { install::ui::NativeFileChooser::setPanel(previous_); }
    ScriptedFolderPanel(const ScriptedFolderPanel&) = delete;
    ScriptedFolderPanel& operator=(const ScriptedFolderPanel&) = delete;

    // The next panel confirms `folder`; with none it is cancelled. Unscripted panels are cancelled.
    void answer(const std::optional<std::string>& folder) {
        answers_.push_back(folder ? std::optional<QString>(QString::fromStdString(*folder)) : std::nullopt);
    }

    std::vector<Request> requests;

private:
    std::deque<std::optional<QString>> answers_;
    install::ui::NativeFileChooser::Panel previous_;
};

} // namespace testsupport
