#pragma once

// What the destination page tests share: a game CD whose tag files have a size worth counting, the
// payloads' real unpacked sizes read straight from their headers, the text a sentence label shows,
// a swappable authorization back end, HOME pointed at a fixture, and a real installation run to its
// end by the installation page a destination page hands on.

#include "install/engine/InstallRecognition.h"
#include "install/ui/InstallProgressPage.h"
#include "install/utils/ExecutablePath.h"
#include "platform/auth/AuthorizationBackend.h"
#include "platform/auth/CurrentBackend.h"
#include "support/PollUntil.h"
#include "support/ScriptedAuthorizationBackend.h"

#include "RecordingWizardHost.h"

#include <QCoreApplication>
#include <QLabel>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

constexpr std::int64_t MEGABYTE = 1048576;

// Makes a game CD at `root`: its "tags" folder holds the five tag files, each `tagSize` bytes long.
inline std::string makeGameCd(const std::string& root, std::size_t tagSize) {
    std::filesystem::create_directories(root + "/tags");
    for (const std::string& name : install::engine::InstallRecognition::TAG_FILES)
        std::ofstream(root + "/tags/" + name, std::ios::binary) << std::string(tagSize, 't');
    return root;
}

// The unpacked size an LZMA "alone" payload of the built bundle states in bytes 5 to 12 of its header.
inline std::int64_t payloadSize(const std::string& name) {
    std::ifstream in(std::string(VORN_BUNDLE_RESOURCES) + "/" + name, std::ios::binary);
    unsigned char header[13] = {};
    in.read(reinterpret_cast<char*>(header), sizeof header);
    EXPECT_TRUE(in) << name << " has no payload header";
    std::uint64_t size = 0;
    for (int i = 12; i >= 5; --i)
        size = (size << 8) | header[i];
    return static_cast<std::int64_t>(size);
}

inline std::int64_t requiredPayloadSize() {
    return payloadSize("required.zip.7z");
}
inline std::int64_t toolsPayloadSize() {
    return payloadSize("tools.zip.7z");
}

// The size text for so many bytes: whole megabytes, one more than the bytes fill.
inline std::string sizeText(std::int64_t bytes) {
    return std::to_string(bytes / MEGABYTE + 1) + " MB";
}

// The lines a label shows, joined again: without the markup that breaks them and with the escaped
// characters as they appear.
inline QString shownText(const QLabel& label) {
    QString text = label.text();
    text.remove(QStringLiteral("<html>")).remove(QStringLiteral("</html>")).remove(QStringLiteral("<br>"));
    return text.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
        .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
        .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
}

// The number of lines the label shows.
inline int shownLines(const QLabel& label) {
    return static_cast<int>(label.text().count(QStringLiteral("<br>"))) + 1;
}

// An authorization back end that answers the given statuses in turn, in place of the system's while
// the object lives.
class ScopedAuthorization {
public:
    explicit ScopedAuthorization(std::vector<platform::auth::OSStatus> answers)
        : backend(std::make_shared<ScriptedAuthorizationBackend>(std::move(answers))) {
        platform::auth::CurrentBackend::set(backend);
    }
    ~ScopedAuthorization() { platform::auth::CurrentBackend::set(nullptr); }
    ScopedAuthorization(const ScopedAuthorization&) = delete;
    ScopedAuthorization& operator=(const ScopedAuthorization&) = delete;

    std::shared_ptr<ScriptedAuthorizationBackend> backend;
};

// HOME pointed at a folder while the object lives.
class ScopedHome {
public:
    explicit ScopedHome(const std::string& home) {
        if (const char* value = std::getenv("HOME"))
            saved_ = value;
        ::setenv("HOME", home.c_str(), 1);
    }
    ~ScopedHome() {
        if (saved_)
            ::setenv("HOME", saved_->c_str(), 1);
        else
            ::unsetenv("HOME");
    }
    ScopedHome(const ScopedHome&) = delete;
    ScopedHome& operator=(const ScopedHome&) = delete;

private:
    std::optional<std::string> saved_;
};

// Runs the installation page that `next` is with the built installer as its helper, answering the
// interface thread's work until the helper's run has ended; false when it took too long.
inline bool installToEnd(install::ui::WizardPage* next, RecordingWizardHost& host) {
    auto* page = dynamic_cast<install::ui::InstallProgressPage*>(next);
    EXPECT_NE(page, nullptr) << "the next page is not the installation page";
    if (!page)
        return false;
    install::utils::setExecutablePath(VORN_BUNDLE_EXECUTABLE);
    page->activate(host);
    if (!pollUntil([page] { return page->workerFinished(); }, std::chrono::seconds(120),
                   std::chrono::milliseconds(10), [] { QCoreApplication::processEvents(); }))
        return false;
    QCoreApplication::processEvents();
    return true;
}

} // namespace testsupport
