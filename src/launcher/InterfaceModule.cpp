#include "launcher/InterfaceModule.h"

#include "install/utils/ErrorTrace.h"
#include "launcher/InstallerEntry.h"

#include <dlfcn.h>

namespace launcher {

std::string InterfaceModule::pathFor(const std::string& executablePath) {
    return InstallerEntry::contentsFolderOf(executablePath) + "/Frameworks/" VORN_INTERFACE_MODULE;
}

int InterfaceModule::run(const std::string& modulePath, const std::vector<std::string>& arguments) {
    // Never unloaded: the interface's threads and static objects live until the process ends.
    void* module = ::dlopen(modulePath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        const char* reason = ::dlerror();
        install::utils::writeErrorLine("The installer's interface cannot be loaded: " +
                                       std::string(reason ? reason : modulePath));
        return 255;
    }
    auto entry = reinterpret_cast<Entry>(::dlsym(module, ENTRY));
    if (!entry) {
        install::utils::writeErrorLine("The installer's interface cannot be loaded: " + modulePath +
                                       " has no " + ENTRY);
        return 255;
    }
    std::vector<std::string> copies = arguments;
    std::vector<char*> argv;
    for (std::string& argument : copies)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    return entry(static_cast<int>(copies.size()), argv.data());
}

} // namespace launcher
