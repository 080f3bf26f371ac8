#include "install/utils/InstallerResources.h"

#include "install/utils/ErrorTrace.h"
#include "install/utils/NativeServices.h"
#include "install/utils/ResourceLoader.h"
#include "install/utils/Settings.h"
#include "platform/sync/LockedSlot.h"

#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <variant>

namespace install::utils {

namespace {

// Empty, a resource name waiting to be loaded, or the loaded entry.
using Slot = std::variant<std::monostate, std::string, ResourceEntry>;

std::array<Slot, InstallerResources::SLOT_COUNT>& resourceSlots() {
    static std::array<Slot, InstallerResources::SLOT_COUNT> table = {
        std::string("background.jpg"),
        std::string("welcome.jpg"),
        std::string("success.png"),
        std::string("success.aif"),
        std::string("ppcapp.zip.7z"),
        std::string("required.zip.7z"),
        std::string("tools.zip.7z"),
        std::string("bluedot.png"),
        std::string("graydot.png"),
        std::string("graydotdisabled.png"),
        std::string("warning.png"),
        std::string("icon.png"),
        std::string("lib") + InstallerResources::NATIVE_LIBRARY + NativeServices::LIBRARY_SUFFIX,
        std::string(ResourceLoader::USER_NAME_RESOURCE),
        std::monostate{},
        std::monostate{},
        std::monostate{},
        std::monostate{},
        std::string("foldericon.png"),
    };
    return table;
}

Slot& slotAt(int slot) {
    return resourceSlots().at(static_cast<size_t>(slot));
}

template <typename T> const T& loadedValue(int slot, const char* kind) {
    const ResourceEntry* entry = InstallerResources::getResource(slot);
    if (entry)
        if (const T* value = std::get_if<T>(&entry->value()))
            return *value;
    throw std::logic_error("Resource slot " + std::to_string(slot) + " holds no loaded " + kind);
}

platform::sync::LockedSlot<std::function<void(const std::string&)>>& fatalErrorHook() {
    static platform::sync::LockedSlot<std::function<void(const std::string&)>> hook;
    return hook;
}

} // namespace

void InstallerResources::loadAll() {
    ResourceLoader loader(Settings::get(Settings::INSTALLER_RESOURCE_PATH));
    for (Slot& slot : resourceSlots()) {
        const std::string* pending = std::get_if<std::string>(&slot);
        if (!pending)
            continue;
        std::string name = *pending;
        slot = std::monostate{};
        slot = loader.load(name);
    }
}

const ResourceEntry* InstallerResources::getResource(int slot) {
    return std::get_if<ResourceEntry>(&slotAt(slot));
}

std::optional<QImage> InstallerResources::getImage(int slot) {
    const ResourceEntry* entry = getResource(slot);
    if (entry)
        if (const QImage* image = std::get_if<QImage>(&entry->value()))
            return *image;
    return std::nullopt;
}

const PayloadArchive& InstallerResources::getPayload(int slot) {
    return loadedValue<PayloadArchive>(slot, "payload");
}

const SoundResource& InstallerResources::getSuccessSound(int) {
    return loadedValue<SoundResource>(SUCCESS_SOUND, "sound");
}

const std::string& InstallerResources::getUserName(int) {
    return loadedValue<std::string>(USER_NAME, "user name");
}

bool InstallerResources::hasToolsPayload(int) {
    return !std::holds_alternative<std::monostate>(slotAt(TOOLS_PAYLOAD));
}

// The pages are laid out in pixels for a screen of 72 points per inch, where a point is a pixel; a
// size in points would grow by a third on a 96 dpi screen and overflow the fixed layouts.
QFont InstallerResources::font(int style, int size) {
    // Where the Mac face is not installed, a face of similar width keeps the fixed layouts' texts
    // inside their rectangles; Qt's default substitute is much wider.
    static const bool substituted = [] {
        QFont::insertSubstitution(QString::fromLatin1(FONT_FAMILY), QStringLiteral("Liberation Sans"));
        return true;
    }();
    (void)substituted;
    QFont font(QString::fromLatin1(FONT_FAMILY));
    font.setPixelSize(size);
    font.setWeight(style == BOLD ? QFont::Bold : QFont::Normal);
    return font;
}

void InstallerResources::fatalError(const std::string& kind, const std::string& name,
                                    const std::string& problem) {
    std::string message = "Error: " + kind + " '" + name + "' " + problem + "!";
    std::fflush(stderr);
    writeErrorLine(message);

    // Only the first fatal error is shown; one raised meanwhile by another thread, or by the hook
    // itself, ends the process straight after its line.
    static std::atomic<bool> shown{false};
    if (!shown.exchange(true)) {
        std::function<void(const std::string&)> hook = fatalErrorHook().get();
        if (hook) {
            try {
                hook(message);
            } catch (...) {
                // The message is on the error output already; the exit status must not change.
            }
        }
    }

    // _Exit rather than exit: other threads (the toolkit's, a probe's timer) may still run, and static
    // destructors racing with them could crash the process and change its status. Only buffered
    // output needs saving.
    std::fflush(nullptr);
    std::_Exit(255);
}

void InstallerResources::setFatalErrorHook(std::function<void(const std::string& message)> hook) {
    fatalErrorHook().set(std::move(hook));
}

} // namespace install::utils
