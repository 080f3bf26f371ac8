#pragma once

#include "install/utils/InputStream.h"
#include "install/utils/NativeServices.h"
#include "install/utils/ResourceEntry.h"

#include <functional>
#include <optional>
#include <string>

namespace install::utils {

// Makes the value of one resource slot from its name: the user's login name for "whoami", the
// native services for the library's file name, otherwise a file of the resource folder chosen by
// the name's ending. What cannot be made ends the process through InstallerResources::fatalError,
// so a caller only ever sees a value.
class ResourceLoader {
public:
    static constexpr const char* USER_NAME_RESOURCE = "whoami";
    static constexpr const char* USER_NAME_TOOL = "/usr/bin/whoami";

    using NativeInitialiser = std::function<void(const std::string& libraryName)>;

    // `folder` is the resource folder; without one every resource file counts as missing. The tool
    // and the initialiser are the installer's own unless a test puts stand-ins in their place.
    explicit ResourceLoader(std::optional<std::string> folder, std::string userNameTool = USER_NAME_TOOL,
                            NativeInitialiser initialiseNative = NativeServices::initialise);

    ResourceEntry load(const std::string& name) const;

    // The text up to the first line feed, without it and otherwise as read (a carriage return before
    // it stays); none when the stream ends before any byte.
    static std::optional<std::string> readFirstLine(InputStream& stream);

private:
    std::string loadUserName() const;
    std::string loadNativeLibrary(const std::string& name) const;
    ResourceEntry loadFile(const std::string& name) const;
    // Throws IoError when the file holds no image the toolkit can decode.
    static QImage decodeImage(const std::string& file);

    std::optional<std::string> folder_;
    std::string userNameTool_;
    NativeInitialiser initialiseNative_;
};

} // namespace install::utils
