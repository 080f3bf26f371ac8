#pragma once

#include <string>
#include <utility>

namespace install::utils {

// A sound file in the resource folder. Nothing is read when it is made; the player reads the file.
class SoundResource {
public:
    // The system's player of AIFF sounds (pulseaudio-utils).
    static constexpr const char* PLAYER = "/usr/bin/paplay";

    explicit SoundResource(std::string file) : file_(std::move(file)) {}

    const std::string& file() const { return file_; }

    // Starts `player` with the sound file's absolute path as its only argument and returns at once:
    // the player is never waited for, read or stopped by the caller, and plays on if this process
    // ends first. Its output is discarded, so a missing sound server shows nothing to the user.
    // When the player cannot be started the error is written with its trace and the answer is false.
    bool play(const std::string& player = PLAYER) const;

private:
    std::string file_;
};

} // namespace install::utils
