#include "install/engine/LaunchHelper.h"

#include "install/engine/HelperSession.h"
#include "install/engine/TaskListWriter.h"
#include "install/utils/AuthProcess.h"
#include "install/utils/ChildProcess.h"
#include "install/utils/ErrorTrace.h"
#include "install/utils/ExecutablePath.h"
#include "install/utils/IoError.h"
#include "install/utils/PrivilegedExec.h"
#include "platform/sync/LockedSlot.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <utility>

namespace install::engine {

namespace {

constexpr const char* HELPER_ARGUMENT = "-helper";

platform::sync::LockedSlot<std::vector<std::string>>& testCommand() {
    static platform::sync::LockedSlot<std::vector<std::string>> command;
    return command;
}

bool anyMustEscalate(const TaskList& tasks) {
    for (const auto& task : tasks)
        if (task && task->mustEscalate())
            return true;
    return false;
}

// A started helper, and for one with administrator rights a second descriptor of its pipe.
struct Started {
    std::unique_ptr<utils::Process> process;
    platform::fs::Descriptor privilegedPipe;
};

Started start(const std::vector<std::string>& command, bool escalate) {
    if (!escalate)
        return {utils::ChildProcess::start(command), {}};
    // Started from the descriptors rather than through PrivilegedExec::exec, which keeps them to the
    // process's streams: the end of the helper is seen only on a descriptor that outlives those.
    std::array<int, 2> descriptors{-1, -1};
    if (!utils::PrivilegedExec::execImpl(command, descriptors))
        throw utils::IoError("The helper could not be started with administrator rights: " + command.front());
    platform::fs::Descriptor copy(::fcntl(descriptors[0], F_DUPFD_CLOEXEC, 0));
    const int copyError = errno;
    auto process = std::make_unique<utils::AuthProcess>(command.front(), descriptors[0], descriptors[1]);
    if (!copy)
        throw utils::IoError(std::string("Cannot keep the helper's pipe: ") + std::strerror(copyError));
    return {std::move(process), std::move(copy)};
}

} // namespace

std::vector<std::string> helperCommand() {
    if (auto command = testCommand().get(); !command.empty())
        return command;
    return {utils::getExecutablePath(), HELPER_ARGUMENT};
}

void setHelperCommandForTesting(std::vector<std::string> command) {
    testCommand().set(std::move(command));
}

std::unique_ptr<utils::Process> launchHelper(const TaskList& tasks) {
    // A helper that has gone must show up as a list that could not be delivered, not end this process.
    std::signal(SIGPIPE, SIG_IGN);
    bool escalate = anyMustEscalate(tasks);
    std::unique_ptr<utils::Process> launched;
    utils::traced([&] {
        auto process = start(helperCommand(), escalate).process;
        TaskListWriter().write(tasks, process->getOutputStream());
        launched = std::move(process);
    });
    return launched;
}

std::shared_ptr<HelperSession> launchHelperSession(const TaskList& tasks) {
    std::signal(SIGPIPE, SIG_IGN);
    bool escalate = anyMustEscalate(tasks);
    std::shared_ptr<HelperSession> session;
    if (utils::traced([&] {
            Started started = start(helperCommand(), escalate);
            session = std::make_shared<HelperSession>(std::move(started.process),
                                                      std::move(started.privilegedPipe));
            TaskListWriter().write(tasks, session->input());
        }))
        return session;
    // A helper that never got its list ends at the end of its input; the session waits for that.
    return nullptr;
}

} // namespace install::engine
