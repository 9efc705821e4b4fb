// Every screen a player meets, on each shape of screen the app ships for
// (a phone, a tablet, the landscape desktop and the web page), checked as a
// player would look at it: everything that takes a press lies on the stage,
// and every text is big enough to read (12 px or more on the stage). The
// path is played from the outside as in the whole-path test, headless on the
// virtual clock; each screen is checked in the dump where the path meets it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <regex>
#include <set>
#include <sstream>

#include "e2e/game/PathDriver.hpp"
#include "support/GameServerProcess.hpp"
#include "support/PrivateAppFolder.hpp"
#include "support/TempFolderTest.hpp"

namespace wholepath {
namespace {

constexpr double kSmallestText = 12;
constexpr double kSlack = 1; // rounding of the dump's boxes

struct Shape {
    const char* profile;  // the device profile, or "web" for the web launcher
    double width, height; // the stage
};

const Shape kShapes[] = {
    {"android-phone", 720, 1280}, {"ios-tablet", 1536, 2048}, {"desktop", 1280, 760}, {"web", 650, 650}};

// The product of the opacities of an object and everything above it.
double shownAlpha(const SceneDump& d, const Node& n) {
    double a = 1;
    for (const Node* o = &n;; o = &d.nodes[static_cast<std::size_t>(o->parent)]) {
        if (auto it = o->fields.find("alpha"); it != o->fields.end()) a *= std::stod(it->second);
        if (o->parent < 0) break;
    }
    return a;
}

std::string where(const SceneDump& d, const Node& n) {
    std::string path;
    for (const Node* o = &n; o->parent >= 0; o = &d.nodes[static_cast<std::size_t>(o->parent)])
        if (!o->name.empty()) path = o->name + (path.empty() ? "" : "/" + path);
    return path + " [" + n.line.substr(n.line.find_first_not_of(' '), 160) + "]";
}

// What a player could not press or read on this screen.
std::vector<std::string> layoutFaults(const SceneDump& d, const Shape& s) {
    std::vector<std::string> faults;
    for (const Node& n : d.nodes) {
        if (!n.shown || n.parent < 0 || n.stage.w <= 0 || n.stage.h <= 0) continue;
        if (shownAlpha(d, n) < 0.05) continue;
        const Box& b = n.stage;
        const bool coversStage =
            b.x <= kSlack && b.y <= kSlack && b.x + b.w >= s.width - kSlack && b.y + b.h >= s.height - kSlack;
        if (n.pointer && !coversStage &&
            (b.x < -kSlack || b.y < -kSlack || b.x + b.w > s.width + kSlack || b.y + b.h > s.height + kSlack))
            faults.push_back("pressable past the stage: " + where(d, n));
        if (n.cls == "TextField" && n.text.find_first_not_of(" \r\n\t") != std::string::npos) {
            const bool onStage = b.x < s.width && b.y < s.height && b.x + b.w > 0 && b.y + b.h > 0;
            auto size = n.fields.find("size");
            auto local = n.fields.find("h");
            if (!onStage || size == n.fields.end() || local == n.fields.end() || std::stod(local->second) <= 0)
                continue;
            // The field's own scale is in its height in the parent; the
            // stage box has every scale above it as well.
            double own = 1;
            if (auto sc = n.fields.find("scale"); sc != n.fields.end())
                own = std::stod(sc->second.substr(sc->second.find(',') + 1));
            const double scale = b.h / (std::stod(local->second) / own);
            const double px = std::stod(size->second) * scale;
            if (px < kSmallestText - 0.05) {
                std::ostringstream m;
                m.precision(3);
                m << "text " << px << " px tall: \"" << n.text.substr(0, 40) << "\" " << where(d, n);
                faults.push_back(m.str());
            }
        }
    }
    return faults;
}

// The first shown object whose symbol is `symbol` and that takes a press.
const Node* pressableSymbol(const SceneDump& d, const char* symbol) {
    for (const Node& n : d.nodes)
        if (n.shown && n.pointer && n.stage.w > 0) {
            auto it = n.fields.find("symbol");
            if (it != n.fields.end() && it->second == symbol) return &n;
        }
    return nullptr;
}

class LayoutCheck : public testsupport::TempFolderTest, public ::testing::WithParamInterface<Shape> {
protected:
    LayoutCheck() : TempFolderTest("e2e-layout") {}
    testsupport::GameServerProcess server{"e2e-layout"};

    void SetUp() override {
        if (!fs::exists(appFolder() / "subApplications/Quarklab/Quarklab.so"))
            GTEST_SKIP() << "the game module is not shipped in this build's application folder";
    }

    bool web() const { return std::string(GetParam().profile) == "web"; }

    // A session on this shape: the web launcher on a copy of the
    // application folder pointed at the stand-in server.
    std::unique_ptr<LauncherSession> session(const std::string& name,
                                             const std::function<void(const fs::path&)>& edit = {}) {
        const fs::path app = privateApp({}, "app-" + name);
        if (edit) edit(app);
        if (web()) {
            if (!serverUp_) serverUp_ = server.start();
            EXPECT_TRUE(serverUp_) << "the stand-in game server did not come up";
            testsupport::pointAtServer(app, server.port());
            auto s = std::make_unique<LauncherSession>(dir / name, std::vector<std::string>{"--seed", "20261228"}, app,
                                                       "DorvelCatWeb");
            s->beforeRun = [this] { server.sql("DELETE FROM saves;"); };
            return s;
        }
        return std::make_unique<LauncherSession>(
            dir / name, std::vector<std::string>{"--seed", "20261228", "--device-profile", GetParam().profile}, app);
    }

    // Records the faults of a screen (once, at the moment the path meets it).
    void check(const char* screen, const SceneDump& d) {
        if (checked_.count(screen)) return;
        checked_.insert(screen);
        for (const auto& f : layoutFaults(d, GetParam())) faults_.push_back(std::string(screen) + ": " + f);
        for (const auto& f : placementFaults(screen, d)) faults_.push_back(std::string(screen) + ": " + f);
    }

    // Pieces of a screen that must stand where a player expects them.
    std::vector<std::string> placementFaults(const std::string& screen, const SceneDump& d) const {
        std::vector<std::string> out;
        const double w = GetParam().width;
        auto overlap = [](const Box& a, const Box& b) {
            return std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x) > 1 &&
                   std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y) > 1;
        };
        if (screen == "areas") {
            const Node* stars = d.find("totalStars");
            const Node* sound = d.find("soundButtonArea");
            if (stars && sound && overlap(stars->stage, sound->stage) &&
                stars->stage.y < sound->stage.y + sound->stage.h - 1)
                out.push_back("the stars counter covers the sound button");
        }
        if (screen == "preview") {
            // The booster icons make a row centred under PLAY.
            const Node* play = d.find("play_btn");
            double left = 1e9, right = -1e9;
            for (int i = 1; i <= 4; ++i)
                if (const Node* slot = d.find("boost" + std::to_string(i)); slot && slot->stage.w > 0) {
                    left = std::min(left, slot->stage.x);
                    right = std::max(right, slot->stage.x + slot->stage.w);
                }
            if (play && right > left && std::abs((left + right) / 2 - play->stage.cx()) > 0.02 * w)
                out.push_back("the booster row is off PLAY's centre");
        }
        return out;
    }

    // A stage that waits until `ready` shows the screen, checks it `settle`
    // ms later (after its opening slide) and presses what `press` finds.
    Stage screenStage(LauncherSession& s, const char* screen, std::function<const Node*(const SceneDump&)> press,
                      std::int64_t settle = 0) {
        auto seenAt = std::make_shared<std::int64_t>(-1);
        return {screen, [this, &s, screen, press, settle, seenAt](const SceneDump& d, std::int64_t ms) {
                    const Node* target = press(d);
                    if (!target) return false;
                    if (*seenAt < 0) *seenAt = ms;
                    if (ms < *seenAt + settle) return false;
                    check(screen, d);
                    s.press(target->stage, ms + 1);
                    return true;
                }};
    }

    void report() {
        std::string all;
        for (const auto& f : faults_) all += "  " + f + "\n";
        EXPECT_TRUE(faults_.empty()) << faults_.size() << " layout faults on " << GetParam().profile << ":\n" << all;
    }

    bool serverUp_ = false;
    std::set<std::string> checked_;
    std::vector<std::string> faults_;
};

TEST_P(LayoutCheck, EveryScreenOfThePathCanBePressedAndRead) {
    auto s = session("path");
    PathDriver driver(*s);
    auto named = [](std::initializer_list<const char*> names) {
        std::vector<const char*> n(names);
        return [n](const SceneDump& d) -> const Node* {
            for (const char* name : n)
                if (const Node* b = d.button(name)) return b;
            return nullptr;
        };
    };
    std::vector<Stage> stages{
        screenStage(*s, "title",
                    [](const SceneDump& d) {
                        return d.button("playButton") && !d.button("OK") ? d.button("instructionsButton") : nullptr;
                    }),
        screenStage(
            *s, "instructions",
            [](const SceneDump& d) -> const Node* {
                return d.find("instructionScreen") ? pressableSymbol(d, "CloseButton.Skin") : nullptr;
            },
            600),
        {"title again",
         [&](const SceneDump& d, std::int64_t ms) {
             const Node* play = d.find("instructionScreen") ? nullptr : d.button("playButton");
             if (!play) return false;
             s->press(play->stage, ms + 1);
             return true;
         }},
    };
    // The web build asks to invite friends at the first area listing.
    if (web()) stages.push_back(screenStage(*s, "invite prompt", named({"cancelButton"}), 600));
    for (Stage st :
         {screenStage(*s, "areas", named({"areaCard_1"}), 600), screenStage(*s, "levels", named({"level_1"}), 600),
          screenStage(*s, "preview", named({"play_btn"}), 600)})
        stages.push_back(st);
    // The board at rest (no loading bar, the pieces in place), then its quit
    // question, answered "no".
    auto boardSince = std::make_shared<std::int64_t>(-1);
    stages.push_back({"board", [&, boardSince](const SceneDump& d, std::int64_t ms) {
                          const Node* close = d.button("closeButton");
                          if (!close || d.find("loadingBar") || Board(d).empty()) return false;
                          if (*boardSince < 0) *boardSince = ms;
                          if (ms < *boardSince + 1500) return false;
                          check("board", d);
                          s->press(close->stage, ms + 1);
                          return true;
                      }});
    stages.push_back(screenStage(*s, "quit question", named({"NotOK"}), 600));
    stages.push_back(driver.playLevel());
    stages.push_back({"result", [&](const SceneDump& d, std::int64_t ms) {
                          const Node* button = pick(d, {"ButtonKeepPlaying", "ButtonTry"});
                          if (!button) return false;
                          check("result", d);
                          // A won level may ask to share it next.
                          s->press(button->stage, ms + 1);
                          return true;
                      }});
    stages.push_back({"after the result", [&](const SceneDump& d, std::int64_t) {
                          if (d.find("notificationPrompt")) check("share prompt", d);
                          return pick(d, {"level_2"}, {"LevelSelectionItem"}) != nullptr &&
                                 !d.find("notificationPrompt") && !d.button("ButtonTry") &&
                                 !d.button("ButtonKeepPlaying");
                      }});
    const DriveOutcome out = driver.drive(stages);
    if (!out.skipped.empty()) GTEST_SKIP() << out.skipped;
    ASSERT_TRUE(out.done) << out.failure;
    for (const char* screen :
         {"title", "instructions", "areas", "levels", "preview", "board", "quit question", "result"})
        EXPECT_TRUE(checked_.count(screen)) << screen << " was never checked";
    if (web()) EXPECT_TRUE(checked_.count("invite prompt"));
    report();
}

// The arcade sample game's splash, opened as the first view. Its layout is
// known to break on every shape (stretched, its buttons below the screen,
// labels too small): the case expects faults until that is mended, and
// fails once there are none, so that the expectation goes with the fault.
constexpr bool kArcadeSplashKnownToBreak = false;

TEST_P(LayoutCheck, TheArcadeSplashCanBePressedAndRead) {
    auto s = session("arcade", [](const fs::path& app) {
        std::string config = testsupport::readFile(app / "flashvars.xml");
        config = std::regex_replace(config, std::regex("<initialViewToLoad>[0-9]+</initialViewToLoad>"),
                                    "<initialViewToLoad>4271</initialViewToLoad>");
        testsupport::replaceFile(app / "flashvars.xml", config);
    });
    const RunResult run = s->run(8000, {8000});
    ASSERT_EQ(run.exitCode, 0) << run.trace;
    const SceneDump d = run.dump(8000);
    ASSERT_NE(d.find("playField"), nullptr) << "no arcade game on the stage:\n" << run.trace.substr(0, 3000);
    check("arcade splash", d);
    if (!kArcadeSplashKnownToBreak) return report();
    std::string all;
    for (const auto& f : faults_) all += "  " + f + "\n";
    EXPECT_FALSE(faults_.empty()) << "the arcade splash lays out well now: set kArcadeSplashKnownToBreak to false";
    std::fprintf(stderr, "known arcade splash faults on %s:\n%s", GetParam().profile, all.c_str());
}

// Names the cases after their profile.
void PrintTo(const Shape& s, std::ostream* os) { *os << s.profile; }

INSTANTIATE_TEST_SUITE_P(Shapes, LayoutCheck, ::testing::ValuesIn(kShapes),
                         [](const ::testing::TestParamInfo<Shape>& info) {
                             std::string n = info.param.profile;
                             std::replace(n.begin(), n.end(), '-', '_');
                             return n;
                         });

} // namespace
} // namespace wholepath
