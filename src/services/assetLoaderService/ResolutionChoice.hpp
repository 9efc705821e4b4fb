#pragma once
// Which resolution variant of a sub-application's asset map a device
// loads: the screen height picks a position among the thresholds (the
// nearer threshold wins, a tie goes to the lower one), then the first
// prefix at or below that position that the sub-application offers.

#include <array>
#include <string>

namespace services::assetLoaderService {

struct ResolutionChoice {
    static constexpr std::array<int, 5> RESOLUTION_THRESHOLDS = {0, 480, 1280, 1920, 2048};
    static constexpr std::array<const char*, 5> RESOLUTION_PREFIXES = {"", "1@", "2@", "3@", "4@"};

    // The position (0 to 4) for a screen height in whole pixels.
    static int position(long long screenHeight);
    // From the position down, the first prefix that occurs anywhere in
    // alternateResolutions (as "1@2@3@4@"); "" at the latest.
    static std::string prefixAt(int position, const std::string& alternateResolutions);
};

} // namespace services::assetLoaderService
