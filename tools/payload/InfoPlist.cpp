/*
 * Puts a property list together as text: a fixed opening, one key and string per call of pair,
 * some keys for applications alone, and the closing tags, which have to come last.
 */
#include "InfoPlist.h"

namespace tools::payload {

namespace {

// One entry of the dictionary, indented by a tab; the values are all written as strings.
std::string pair(const std::string& key, const std::string& value) {
    return "\t<key>" + key + "</key>\n\t<string>" + value + "</string>\n";
}

} // namespace

std::string InfoPlist::make(const std::string& executable, const std::string& identifier,
                            const std::string& version, const std::string& packageType) {
    std::string plist = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                        "<!DOCTYPE plist PUBLIC \"-//Apple Computer//DTD PLIST 1.0//EN\" "
                        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                        "<plist version=\"1.0\">\n<dict>\n";
    plist += pair("CFBundleDevelopmentRegion", "English");
    plist += pair("CFBundleExecutable", executable);
    // The icon is expected to be named after the executable: "Game" gives "Game.icns".
    plist += pair("CFBundleIconFile", executable + ".icns");
    plist += pair("CFBundleIdentifier", identifier);
    plist += pair("CFBundleInfoDictionaryVersion", "6.0");
    plist += pair("CFBundleName", executable);
    plist += pair("CFBundlePackageType", packageType);
    plist += pair("CFBundleShortVersionString", version);
    // The signature is the bundle's creator code, the same one the demo CD's tag files carry.
    plist += pair("CFBundleSignature", "VRN2");
    plist += pair("CFBundleVersion", version);
    // These keys concern starting a program, so frameworks and plug-in bundles go without them.
    if (packageType == "APPL") {
        plist += pair("LSMinimumSystemVersion", "10.3.9");
        plist += pair("NSMainNibFile", "MainMenu");
        plist += pair("NSPrincipalClass", "NSApplication");
    }
    plist += "</dict>\n</plist>\n";
    return plist;
}

} // namespace tools::payload
