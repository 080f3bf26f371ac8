#include "install/ui/ToolkitMessages.h"

#include "install/utils/ErrorTrace.h"

#include <QString>
#include <QtGlobal>

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <string>
#include <string_view>

namespace install::ui {

namespace {

constexpr const char* NO_DISPLAY_PREFIX = "Vorn II Installer needs a graphical display: ";
// The categories of Qt's platform plugins and of their loading.
constexpr std::string_view PLATFORM_CATEGORY = "qt.qpa";
constexpr std::string_view X11_CATEGORY = "qt.qpa.xcb";

QtMessageHandler qtHandler = nullptr;
std::once_flag installed;
std::atomic<bool> platformStarting{false};

// What the platform plugins last said while the platform started: Qt's fatal message that follows
// names no reason, only that no plugin could be initialised.
std::mutex warningLock;
std::string lastPluginCategory;
std::string lastPluginWarning;

void recordPluginWarning(const char* category, const QString& message) {
    if (!category || !std::string_view(category).starts_with(PLATFORM_CATEGORY))
        return;
    std::lock_guard<std::mutex> lock(warningLock);
    lastPluginCategory = category;
    lastPluginWarning = message.trimmed().toStdString();
}

std::string firstLineOf(const std::string& text) {
    std::string line = text.substr(0, text.find('\n'));
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
    return line;
}

// The line for a platform that could not start, from the last warning a platform plugin gave (its
// category and text; empty when there was none), Qt's fatal message and DISPLAY's value. The X11 plugin
// reports a missing DISPLAY only as a failed connection to a display without a name.
std::string noDisplayLine(const std::string& pluginCategory, const std::string& pluginWarning,
                          const std::string& fatalMessage, const char* display) {
    if (pluginCategory == X11_CATEGORY && (!display || !*display))
        return std::string(NO_DISPLAY_PREFIX) + "DISPLAY is not set";
    if (!pluginWarning.empty())
        return NO_DISPLAY_PREFIX + firstLineOf(pluginWarning);
    return NO_DISPLAY_PREFIX + firstLineOf(fatalMessage);
}

[[noreturn]] void endWithoutDisplay(const QString& fatalMessage) {
    std::string line;
    {
        std::lock_guard<std::mutex> lock(warningLock);
        line = noDisplayLine(lastPluginCategory, lastPluginWarning, fatalMessage.toStdString(),
                             std::getenv("DISPLAY"));
    }
    utils::writeErrorLine(line);
    // Half made, the application object cannot be taken down in order: nothing else may run.
    ::_exit(ToolkitMessages::NO_DISPLAY_STATUS);
}

void handle(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (platformStarting) {
        if (type == QtWarningMsg)
            recordPluginWarning(context.category, message);
        else if (type == QtFatalMsg)
            endWithoutDisplay(message);
    }
    if (type == QtCriticalMsg || type == QtFatalMsg)
        qtHandler(type, context, message);
}

} // namespace

void ToolkitMessages::install() {
    // Qt answers its own default handler when none was installed before.
    std::call_once(installed, [] { qtHandler = qInstallMessageHandler(handle); });
}

void ToolkitMessages::setPlatformStarting(bool starting) {
    platformStarting = starting;
}

} // namespace install::ui
