/*
 * Turns a screen height into a map prefix; the thresholds and prefixes are parallel arrays, so an
 * index found in one is used in the other.
 */
#include "services/assetLoaderService/ResolutionChoice.hpp"

namespace services::assetLoaderService {

int ResolutionChoice::position(long long h) {
    const auto& t = RESOLUTION_THRESHOLDS;
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i] == h) return static_cast<int>(i);
        if (t[i] > h) {
            if (i == 0) return 0;
            const long long above = t[i] - h;
            const long long below = h - t[i - 1];
            // For 880 both distances are 400, so index 1 is kept; 881 gives 399 against 401 and
            // index 2.
            return static_cast<int>(above < below ? i : i - 1);
        }
    }
    return static_cast<int>(t.size() - 1);
}

std::string ResolutionChoice::prefixAt(int position, const std::string& alternateResolutions) {
    if (position >= static_cast<int>(RESOLUTION_PREFIXES.size())) position = static_cast<int>(RESOLUTION_PREFIXES.size()) - 1;
    // The empty prefix at index 0 matches any text, ending the search.
    for (int i = position; i >= 0; --i) {
        const std::string prefix = RESOLUTION_PREFIXES[static_cast<std::size_t>(i)];
        if (alternateResolutions.find(prefix) != std::string::npos) return prefix;
    }
    return "";
}

} // namespace services::assetLoaderService
