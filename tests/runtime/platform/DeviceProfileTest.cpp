/*
 * Checks the known device profiles and the ways to choose the current one: by name, by handing in
 * a whole profile, and by an environment variable. Three small helpers classify a profile from its
 * manufacturer, sizes and dpi, so the first test judges it by its facts and not by its name. The
 * current profile is shared by the whole process, so the tests that change it end by selecting
 * desktop again. The last test reads the names out of the README and feeds them to select().
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/platform/DeviceProfile.hpp"

namespace {

using rt::platform::DeviceProfile;

// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// a plain char can hold.
std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The checks that the modules make of these facts.
bool isAndroid(const DeviceProfile& p) { return lower(p.manufacturer).find("android") != std::string::npos; }
bool isIOS(const DeviceProfile& p) { return lower(p.manufacturer).find("ios") != std::string::npos; }
// Takes the smaller of screen and visible bounds on each axis, then compares the shorter side in
// inches with 5. At 264 dpi a short side of 1536 pixels gives about 5.8, a tablet. Working in
// double matters: an integer division would cut 5.8 to 5 and fail the test.
bool isTablet(const DeviceProfile& p) {
    const double w = std::min<double>(p.screenWidth, p.visibleBounds.width);
    const double h = std::min<double>(p.screenHeight, p.visibleBounds.height);
    return std::min(w, h) / p.dpi > 5;
}

TEST(DeviceProfiles, EachProfileIsClassifiedAsItsName) {
    struct Expect {
        std::string name;
        bool browser, android, ios, tablet, touch, localFiles;
        int stageWidth, stageHeight;
    };
    // Rows are looked up by name, so their order is free. The web row's tablet value is not
    // compared, since the loop skips that check for browser profiles.
    const std::vector<Expect> table = {
        {"desktop", false, false, false, true, false, true, 1280, 760},
        {"web", true, false, false, false, false, false, 650, 650},
        {"android-phone", false, true, false, false, true, true, 720, 1280},
        {"android-tablet", false, true, false, true, true, true, 1200, 1920},
        {"ios-phone", false, false, true, false, true, true, 640, 1136},
        {"ios-tablet", false, false, true, true, true, true, 1536, 2048},
        {"desktop-portrait", false, false, false, false, false, true, 768, 1280},
    };
    const auto& known = rt::platform::knownProfiles();
    // Equal sizes, together with finding each row's name below, mean a newly added profile fails
    // here until it gets a row. It is fatal because the loop would otherwise pass over the extra
    // profile in silence.
    ASSERT_EQ(known.size(), table.size()) << "a profile without an expected row";
    EXPECT_EQ(known.front().name, "desktop");
    for (const auto& e : table) {
        SCOPED_TRACE(e.name);
        auto it = std::find_if(known.begin(), known.end(), [&](const DeviceProfile& p) { return p.name == e.name; });
        // Fatal, because the next line dereferences the iterator.
        ASSERT_NE(it, known.end());
        const DeviceProfile& p = *it;
        EXPECT_EQ(p.insideWebBrowser, e.browser);
        EXPECT_EQ(isAndroid(p), e.android);
        EXPECT_EQ(isIOS(p), e.ios);
        if (!e.browser) {
            EXPECT_EQ(isTablet(p), e.tablet);
        }
        EXPECT_EQ(p.touch, e.touch);
        // Gestures, their list and the cameras have no columns of their own: they are expected
        // exactly where touch is.
        EXPECT_EQ(p.gestures, e.touch);
        EXPECT_EQ(p.supportedGestures.empty(), !e.touch);
        EXPECT_EQ(p.cameras.empty(), !e.touch);
        EXPECT_EQ(p.localFileReadAllowed, e.localFiles);
        EXPECT_EQ(p.stageWidth, e.stageWidth);
        EXPECT_EQ(p.stageHeight, e.stageHeight);
        EXPECT_FALSE(p.os.empty());
        EXPECT_EQ(p.language, "en");
        EXPECT_TRUE(p.networkAvailable);
        EXPECT_EQ(p.pixelAspectRatio, 1);
        EXPECT_GE(p.visibleBounds.x, 0);
        EXPECT_GE(p.visibleBounds.y, 0);
        EXPECT_FALSE(p.visibleBounds.empty());
        if (e.name == "desktop") {
            // The landscape desktop keeps the app portrait: its full-screen
            // size is a 3:4 portrait inside the visible bounds, as tall.
            EXPECT_EQ(p.screenHeight, p.visibleBounds.height);
            // Multiplied crosswise to compare the 3:4 ratio without rounding: a height of 760
            // needs a width of 570, as both products are 2280.
            EXPECT_EQ(p.screenWidth * 4, p.screenHeight * 3);
            EXPECT_LT(p.screenWidth, p.stageWidth);
        } else {
            // The visible bounds lie on the screen.
            EXPECT_LE(p.visibleBounds.right(), p.screenWidth);
            EXPECT_LE(p.visibleBounds.bottom(), p.screenHeight);
        }
    }
}

// A refused select() must leave the current profile as it was, which is why a profile other than
// desktop is chosen first and checked again after the failure.
TEST(DeviceProfiles, SelectChangesTheCurrentProfileAndRefusesUnknownNames) {
    ASSERT_TRUE(rt::platform::select("ios-tablet"));
    EXPECT_EQ(rt::platform::profile().name, "ios-tablet");
    EXPECT_EQ(rt::platform::profile().dpi, 264);

    auto selected = rt::platform::select("ios-watch");
    ASSERT_FALSE(selected);
    const auto& error = selected.error();
    EXPECT_EQ(error.known, rt::platform::knownProfileNames());
    // The message has to list the accepted names as well as the refused one, so that a user can
    // correct a typing mistake from it.
    for (const auto& name : error.known) EXPECT_NE(error.message.find(name), std::string::npos) << name;
    EXPECT_NE(error.message.find("ios-watch"), std::string::npos);
    EXPECT_EQ(rt::platform::profile().name, "ios-tablet");

    // This is a copy, so the edits below leave the known profile untouched. setProfile() then
    // takes it although its name is not among the known ones.
    DeviceProfile offline = rt::platform::knownProfiles()[2];
    offline.name = "offline-phone";
    offline.networkAvailable = false;
    rt::platform::setProfile(offline);
    EXPECT_EQ(rt::platform::profile().name, "offline-phone");
    EXPECT_FALSE(rt::platform::profile().networkAvailable);
    ASSERT_TRUE(rt::platform::select("desktop"));
}

TEST(DeviceProfiles, TheEnvironmentSettingSelectsByName) {
    ::unsetenv("DORVEL_DEVICE_PROFILE");
    ASSERT_TRUE(rt::platform::select("desktop"));
    // With the variable unset the call still reports success, and desktop is current afterwards.
    EXPECT_TRUE(rt::platform::selectFromEnvironment());
    EXPECT_EQ(rt::platform::profile().name, "desktop");

    ::setenv("DORVEL_DEVICE_PROFILE", "android-phone", 1);
    EXPECT_TRUE(rt::platform::selectFromEnvironment());
    EXPECT_EQ(rt::platform::profile().name, "android-phone");

    ::setenv("DORVEL_DEVICE_PROFILE", "nokia", 1);
    // An unknown name in the variable reports failure and keeps the profile chosen before it.
    EXPECT_FALSE(rt::platform::selectFromEnvironment());
    EXPECT_EQ(rt::platform::profile().name, "android-phone");
    ::unsetenv("DORVEL_DEVICE_PROFILE");
    ASSERT_TRUE(rt::platform::select("desktop"));
}

}  // namespace

// Every profile name that the README offers to --device-profile is one that
// select() accepts.
TEST(DeviceProfiles, EveryNameTheReadmeOffersIsKnown) {
    const char* source = std::getenv("DORVEL_SOURCE_DIR");
    // Fatal, because building a std::string from a null pointer is undefined.
    ASSERT_TRUE(source);
    std::ifstream f(std::string(source) + "/README.md");
    ASSERT_TRUE(f);
    std::ostringstream text;
    text << f.rdbuf();
    // "`--device-profile NAME` (a, b, c)", possibly over several lines.
    const std::string readme = text.str();
    const auto flag = readme.find("`--device-profile NAME` (");
    ASSERT_NE(flag, std::string::npos);
    // The search text ends in the opening bracket and holds no other, so the first one found from
    // there starts the list.
    const auto open = readme.find('(', flag), close = readme.find(')', open);
    std::string list = readme.substr(open + 1, close - open - 1);
    std::vector<std::string> names;
    std::string name;
    // The added comma flushes the last name. Whitespace is dropped, so a list broken over lines
    // reads the same: "a, b,\n c" gives a, b and c.
    for (char c : list + ",") {
        if (c == ',') {
            if (!name.empty()) names.push_back(name);
            name.clear();
        } else if (!std::isspace(static_cast<unsigned char>(c))) {
            name += c;
        }
    }
    // Without this a list that came out empty would let the loop below pass without checking
    // anything.
    ASSERT_GE(names.size(), 2u);
    for (const auto& n : names) EXPECT_TRUE(rt::platform::select(n)) << n;
    ASSERT_TRUE(rt::platform::select("desktop"));
}
