#include "install/utils/SoundResource.h"

#include "install/utils/ChildProcess.h"
#include "install/utils/ErrorTrace.h"
#include "install/utils/PathUtils.h"

#include <exception>
#include <system_error>
#include <thread>

namespace install::utils {

bool SoundResource::play(const std::string& player) const {
    std::unique_ptr<ChildProcess> process;
    try {
        process = ChildProcess::startWithoutStreams({player, PathUtils::absolute(file_)});
    } catch (const std::exception& error) {
        writeTrace(error);
        return false;
    }
    // Someone has to collect the player's exit, or it lingers as a zombie while the installer stays
    // open; a detached waiter does that without holding up the caller.
    try {
        std::thread([process = std::move(process)] {
            try {
                process->waitFor();
            } catch (const std::exception&) {
                // Nothing depends on how the player ended.
            }
        }).detach();
    } catch (const std::system_error&) {
        // No thread to spare: the sound still plays, only its exit goes uncollected.
    }
    return true;
}

} // namespace install::utils
