#include "install/engine/LaunchHelper.h"

#include "install/engine/TaskListWriter.h"
#include "install/utils/ChildProcess.h"
#include "install/utils/ErrorTrace.h"
#include "install/utils/ExecutablePath.h"
#include "install/utils/IoError.h"
#include "install/utils/PrivilegedExec.h"

#include <csignal>
#include <exception>
#include <mutex>
#include <utility>

namespace install::engine {

namespace {

constexpr const char* HELPER_ARGUMENT = "-helper";

std::mutex commandLock;
std::vector<std::string> testCommand;

bool anyMustEscalate(const TaskList& tasks) {
    for (const auto& task : tasks)
        if (task && task->mustEscalate())
            return true;
    return false;
}

std::unique_ptr<utils::Process> start(const std::vector<std::string>& command, bool escalate) {
    if (!escalate)
        return utils::ChildProcess::start(command);
    std::unique_ptr<utils::Process> process = utils::PrivilegedExec::exec(command);
    if (!process)
        throw utils::IoError("The helper could not be started with administrator rights: " + command.front());
    return process;
}

} // namespace

std::vector<std::string> helperCommand() {
    std::lock_guard<std::mutex> guard(commandLock);
    if (!testCommand.empty())
        return testCommand;
    return {utils::getExecutablePath(), HELPER_ARGUMENT};
}

void setHelperCommandForTesting(std::vector<std::string> command) {
    std::lock_guard<std::mutex> guard(commandLock);
    testCommand = std::move(command);
}

std::unique_ptr<utils::Process> launchHelper(const TaskList& tasks) {
    // A helper that has gone must show up as a list that could not be delivered, not end this process.
    std::signal(SIGPIPE, SIG_IGN);
    bool escalate = anyMustEscalate(tasks);
    try {
        auto process = start(helperCommand(), escalate);
        TaskListWriter().write(tasks, process->getOutputStream());
        return process;
    } catch (const std::exception& error) {
        utils::writeTrace(error);
    } catch (...) {
        utils::writeUnknownTrace();
    }
    return nullptr;
}

} // namespace install::engine
