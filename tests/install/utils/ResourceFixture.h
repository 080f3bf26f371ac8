#pragma once

// Builds resource folders for the resource table's tests: real JPEG and PNG files written by the
// toolkit, a small valid AIFF sound, and payloads that are real LZMA "alone" streams.

#include "install/utils/ChildProcess.h"
#include "support/TempDir.h"

#include <QImage>

#include <cstdint>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace testsupport {

// A picture whose size tells which slot it was written for, so a mix-up of slots shows.
inline QSize fixtureImageSize(int slot) {
    return QSize(10 + slot, 5 + slot);
}

inline void writeImage(const std::string& path, QSize size, const char* format) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(qRgb(40, 90, 200));
    if (!image.save(QString::fromStdString(path), format))
        throw std::runtime_error("cannot write image " + path);
}

inline std::string bigEndian(std::uint64_t value, int bytes) {
    std::string text;
    for (int i = bytes - 1; i >= 0; --i)
        text += static_cast<char>((value >> (8 * i)) & 0xff);
    return text;
}

// One second of 8 kHz mono 8-bit silence.
inline std::string aiffSound() {
    const std::uint32_t frames = 8000;
    // 8000 as an 80-bit IEEE extended number: exponent 16383 + 12, mantissa 8000 shifted to bit 63.
    std::string rate = bigEndian(16383 + 12, 2) + bigEndian(std::uint64_t(8000) << 51, 8);
    std::string comm =
        "COMM" + bigEndian(18, 4) + bigEndian(1, 2) + bigEndian(frames, 4) + bigEndian(8, 2) + rate;
    std::string ssnd =
        "SSND" + bigEndian(8 + frames, 4) + bigEndian(0, 4) + bigEndian(0, 4) + std::string(frames, '\0');
    std::string body = "AIFF" + comm + ssnd;
    return "FORM" + bigEndian(body.size(), 4) + body;
}

// `content` packed by xz as an LZMA "alone" stream; xz leaves the size unstated (all bits set).
inline std::string lzmaAlone(const TempDir& scratch, const std::string& content) {
    std::string input = scratch.write("lzma-input", content);
    auto xz = install::utils::ChildProcess::start({"/usr/bin/xz", "--format=lzma", "--stdout", input});
    std::string packed;
    std::uint8_t buffer[4096];
    size_t n;
    while ((n = xz->getInputStream().read(buffer, sizeof buffer)) > 0)
        packed.append(reinterpret_cast<char*>(buffer), n);
    if (xz->waitFor() != 0 || packed.size() < 13)
        throw std::runtime_error("xz failed");
    return packed;
}

// The stream with the size field (bytes 5 to 12, little-endian) set to `size`.
inline std::string withStatedSize(std::string stream, std::int64_t size) {
    for (int i = 0; i < 8; ++i)
        stream[5 + i] = static_cast<char>((static_cast<std::uint64_t>(size) >> (8 * i)) & 0xff);
    return stream;
}

// The slots holding images and the files written for them.
inline const std::vector<std::pair<int, std::string>>& fixtureImages() {
    static const std::vector<std::pair<int, std::string>> images = {
        {0, "background.jpg"}, {1, "welcome.jpg"}, {2, "success.png"},
        {7, "bluedot.png"},    {8, "graydot.png"}, {9, "graydotdisabled.png"},
        {10, "warning.png"},   {11, "icon.png"},   {18, "foldericon.png"},
    };
    return images;
}

// The payloads, each stating the size of its own content so the slots can be told apart.
inline const std::vector<std::pair<int, std::string>>& fixturePayloads() {
    static const std::vector<std::pair<int, std::string>> payloads = {
        {4, "ppcapp.zip.7z"}, {5, "required.zip.7z"}, {6, "tools.zip.7z"}};
    return payloads;
}

inline std::string fixturePayloadContent(int slot) {
    return std::string(100 * slot, 'v');
}

// Writes every resource file of the table into the folder "Resources" of `dir` and answers its path.
// The folders and files are readable by everyone, so checks may also run as an unprivileged user.
inline std::string writeResourceFolder(const TempDir& dir) {
    std::string folder = dir.mkdir("Resources");
    for (const auto& [slot, name] : fixtureImages()) {
        bool jpeg = name.size() > 4 && name.compare(name.size() - 4, 4, ".jpg") == 0;
        writeImage(folder + "/" + name, fixtureImageSize(slot), jpeg ? "JPEG" : "PNG");
    }
    for (const auto& [slot, name] : fixturePayloads()) {
        std::string content = fixturePayloadContent(slot);
        dir.write("Resources/" + name, withStatedSize(lzmaAlone(dir, content), content.size()));
    }
    dir.write("Resources/success.aif", aiffSound());
    for (const std::string& path : {dir.path(), folder})
        ::chmod(path.c_str(), 0755);
    return folder;
}

} // namespace testsupport
