#include "install/engine/HelperMain.h"

#include "install/engine/InstallHelper.h"
#include "install/engine/TaskListReader.h"
#include "install/utils/ErrorTrace.h"
#include "install/utils/FdStreams.h"
#include "install/utils/NativeServices.h"
#include "install/utils/ResourceSlots.h"

#include <csignal>
#include <cstdlib>
#include <exception>
#include <sys/stat.h>
#include <unistd.h>

namespace install::engine {

int runHelper(utils::InputStream& input, utils::OutputStream& output) {
    bool ran = utils::traced([&] {
        utils::NativeServices::initialise(utils::ResourceSlots::NATIVE_LIBRARY);
        TaskList tasks = TaskListReader().read(input);
        InstallHelper helper(std::move(tasks), output);
        helper.run();
    });
    return ran ? 0 : 255;
}

void helperMain() {
    // The records go to the interface through a pipe; should it go away, a write must fail rather
    // than end the helper unseen.
    std::signal(SIGPIPE, SIG_IGN);
    // What the helper makes is opened up to others only by the owner-and-mode step at the end, never
    // from the moment it is made, whatever the umask of whoever started it.
    ::umask(022);
    utils::FdInputStream input(STDIN_FILENO, false);
    utils::FdOutputStream output(STDOUT_FILENO);
    if (runHelper(input, output) != 0)
        std::_Exit(255);
}

} // namespace install::engine
