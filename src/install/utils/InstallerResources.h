#pragma once

#include "install/utils/PayloadArchive.h"
#include "install/utils/ResourceEntry.h"
#include "install/utils/ResourceSlots.h"
#include "install/utils/SoundResource.h"

#include <QFont>
#include <QImage>

#include <functional>
#include <optional>
#include <string>

namespace install::utils {

// The installer's one table of resources: artwork, the success sound, the payloads, the user's login
// name and the native services, in 19 numbered slots. Each named slot holds its name from process
// start until `loadAll` replaces it with its value; slots 14 to 17 stay empty. The interface loads the
// table once, before any window exists, and only reads it afterwards, so readers take no lock. A
// resource that cannot be loaded ends the process, so nothing past start-up meets a missing one.
class InstallerResources : public ResourceSlots {
public:
    static constexpr int PLAIN = 0;
    static constexpr int BOLD = 1;
    static constexpr const char* FONT_FAMILY = "Lucida Grande";

    // Loads every named slot in slot order from the folder in the setting INSTALLER_RESOURCE_PATH.
    // The first slot that fails ends the process through `fatalError`; no later slot is tried.
    // Runs once per process, on the interface thread.
    static void loadAll();

    // The value of a loaded slot, none (nullptr) for an empty one or one not loaded yet. The entry
    // lives as long as the process.
    static const ResourceEntry* getResource(int slot);
    // The slot's image, none when the slot holds no image.
    static std::optional<QImage> getImage(int slot);
    // Throw std::logic_error when the slot does not hold a loaded value of their kind.
    static const PayloadArchive& getPayload(int slot);
    static const SoundResource& getSuccessSound(int slot = SUCCESS_SOUND);
    static const std::string& getUserName(int slot = USER_NAME);
    // Whether the map-tools payload is among the resources (named or loaded). A missing one ends the
    // process during loading, so while the interface runs this answers true.
    static bool hasToolsPayload(int slot = TOOLS_PAYLOAD);

    // A new "Lucida Grande" font, PLAIN or BOLD, of `size` points; the toolkit substitutes the
    // nearest installed face where that family is missing.
    static QFont font(int style, int size);

    // Writes "Error: <kind> '<name>' <problem>!" as one line to the error output, lets the hook show
    // it, and ends the process with status 255.
    [[noreturn]] static void fatalError(const std::string& kind, const std::string& name,
                                        const std::string& problem);

    // Installed by the interface to show the fatal message in a modal box; it is called on the thread
    // that fails and must return once the user has dismissed the box. This library has no widgets,
    // so without a hook (or without a display) the error output carries the message alone.
    static void setFatalErrorHook(std::function<void(const std::string& message)> hook);
};

} // namespace install::utils
