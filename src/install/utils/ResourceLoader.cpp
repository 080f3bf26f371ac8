#include "install/utils/ResourceLoader.h"

#include "install/utils/ChildProcess.h"
#include "install/utils/ErrorTrace.h"
#include "install/utils/InstallerResources.h"
#include "install/utils/IoError.h"
#include "install/utils/PathUtils.h"

#include <QFile>
#include <QImageReader>

#include <exception>

namespace install::utils {

namespace {

bool endsWith(const std::string& text, const std::string& ending) {
    return text.size() >= ending.size() &&
           text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

[[noreturn]] void resourceError(const std::string& name, const std::string& problem) {
    InstallerResources::fatalError("Resource", name, problem);
}

} // namespace

ResourceLoader::ResourceLoader(std::optional<std::string> folder, std::string userNameTool,
                               NativeInitialiser initialiseNative)
    : folder_(std::move(folder)), userNameTool_(std::move(userNameTool)),
      initialiseNative_(std::move(initialiseNative)) {}

ResourceEntry ResourceLoader::load(const std::string& name) const {
    if (name == USER_NAME_RESOURCE)
        return ResourceEntry(loadUserName());
    if (endsWith(name, NativeServices::LIBRARY_SUFFIX))
        return ResourceEntry(loadNativeLibrary(name));
    return loadFile(name);
}

std::optional<std::string> ResourceLoader::readFirstLine(InputStream& stream) {
    std::string line;
    bool any = false;
    std::uint8_t buffer[256];
    for (;;) {
        size_t n = stream.read(buffer, sizeof buffer);
        if (n == 0)
            break;
        any = true;
        for (size_t i = 0; i < n; ++i) {
            if (buffer[i] == '\n')
                return line;
            line += static_cast<char>(buffer[i]);
        }
    }
    if (!any)
        return std::nullopt;
    return line;
}

std::string ResourceLoader::loadUserName() const {
    std::optional<std::string> line;
    try {
        std::unique_ptr<ChildProcess> tool = ChildProcess::start({userNameTool_});
        tool->getOutputStream().close();
        line = readFirstLine(tool->getInputStream());
        // Closing our ends first means a tool that goes on writing meets a closed pipe rather than
        // a full one, so the wait below cannot hang on it.
        tool->getInputStream().close();
        tool->getErrorStream().close();
        try {
            tool->waitFor();
        } catch (const IoError&) {
            // How the tool ended does not matter once its line is read.
        }
        if (!line)
            writeErrorLine(userNameTool_ + " printed no user name");
    } catch (const std::exception& error) {
        writeTrace(error);
        line.reset();
    }
    if (!line)
        InstallerResources::fatalError("Property", "username", "could not be detected");
    return *line;
}

std::string ResourceLoader::loadNativeLibrary(const std::string& name) const {
    std::string library = name.substr(0, name.size() - std::string(NativeServices::LIBRARY_SUFFIX).size());
    if (library.rfind("lib", 0) == 0)
        library.erase(0, 3);
    try {
        initialiseNative_(library);
    } catch (const std::exception& error) {
        writeTrace(error);
        InstallerResources::fatalError("Library", name, "could not be loaded");
    }
    return library;
}

ResourceEntry ResourceLoader::loadFile(const std::string& name) const {
    if (!folder_)
        resourceError(name, "not found");
    std::string file = PathUtils::join(*folder_, name);
    if (!PathUtils::exists(file))
        resourceError(name, "not found");
    if (!PathUtils::isReadable(file))
        resourceError(name, "cannot be read");

    bool payload = endsWith(name, ".7z");
    bool image = endsWith(name, ".jpg") || endsWith(name, ".png");
    bool sound = endsWith(name, ".aif");
    if (!payload && !image && !sound)
        resourceError(name, "is of unknown type");
    try {
        if (payload)
            return ResourceEntry(PayloadArchive(file));
        if (sound)
            return ResourceEntry(SoundResource(file));
        return ResourceEntry(decodeImage(file));
    } catch (const std::exception& error) {
        writeTrace(error);
    }
    resourceError(name, "could not be read");
}

QImage ResourceLoader::decodeImage(const std::string& file) {
    // The content decides the format, as a file's name says nothing certain about its bytes.
    QImageReader reader(QFile::decodeName(file.c_str()));
    reader.setDecideFormatFromContent(true);
    QImage image = reader.read();
    if (image.isNull())
        throw IoError("Cannot decode image " + file + ": " + reader.errorString().toStdString());
    return image;
}

} // namespace install::utils
