/*
 * Passes a task's text lines to its listeners in the order they were added, and by default offers
 * no probe.
 */
#include "install/engine/InstallTask.h"

#include "install/utils/ErrorTrace.h"

namespace install::engine {

std::unique_ptr<WorkItem> InstallTask::createWorkItem(ProgressListener&) { return nullptr; }

void InstallTask::addStatusListener(StatusListener* listener) { listeners_.push_back(listener); }

void InstallTask::debug(const std::string& text) {
    if (listeners_.empty()) {
        utils::writeErrorLine(text);
        return;
    }
    for (StatusListener* listener : listeners_)
        listener->statusChanged("debug", text);
}

void InstallTask::message(const std::string& text) {
    // A listener gets the text twice, as "debug" and then "message"; without listeners only the
    // error output shows it.
    debug(text);
    for (StatusListener* listener : listeners_)
        listener->statusChanged("message", text);
}

} // namespace install::engine
