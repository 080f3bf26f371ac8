#pragma once

#include <string>

namespace tools::payload {

// The Info.plist of an application or framework bundle, as the Mac's build tools write it.
class InfoPlist {
public:
    // packageType "APPL" for an application, "FMWK" for a framework, "BNDL" for a plug-in bundle.
    static std::string make(const std::string& executable, const std::string& identifier,
                            const std::string& version, const std::string& packageType);
};

} // namespace tools::payload
