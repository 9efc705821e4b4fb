#include "SDK2/SdkTypes.hpp"

#include "base/DebugOutput.hpp"

namespace sdk {

bool inHouseBuild() {
#if DORVEL_SDK_IN_HOUSE_BUILD
    return true;
#else
    return false;
#endif
}

std::string chooseGateway(const std::string& configured, const std::string& chooserPick, bool live) {
    if (inHouseBuild() && !live && !chooserPick.empty()) return chooserPick;
    return configured;
}

Json errorObject(const std::string& text) {
    Json o = Json::object();
    o["error"] = text;
    return o;
}

void trace(const std::string& text) { base::debugOutput("[SDK] " + text); }

}  // namespace sdk
