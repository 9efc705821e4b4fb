// The popup windows on the shipped art: the default layout's geometry per
// screen size (read from the scene dump), the general layout's frames,
// buttons, icon and colours, tinting, and what every device profile's
// screen shows (snapshots written to the build folder for looking at).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "runtime/platform/DeviceProfile.hpp"
#include "runtime/text/TextField.hpp"
#include "services/systemDialogueService/DialogueTestRig.hpp"
#include "services/systemDialogueService/stretchButton/StretchButton.hpp"

namespace dialoguetest {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

constexpr std::uint32_t APP = ISystemDialogueService::MODAL_APPLICATION;
constexpr std::uint32_t SYS = ISystemDialogueService::MODAL_SYSTEM;

// The fields of the first scene-dump line of an object with that name.
std::map<std::string, std::string> dumpLine(const std::string& dump, const std::string& name) {
    std::istringstream lines(dump);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.find(" name=" + name + " ") == std::string::npos) continue;
        std::map<std::string, std::string> fields;
        std::istringstream words(line);
        std::string word;
        while (words >> word)
            if (auto eq = word.find('='); eq != std::string::npos) fields[word.substr(0, eq)] = word.substr(eq + 1);
        return fields;
    }
    ADD_FAILURE() << "no " << name << " in\n" << dump;
    return {};
}
double number(const std::map<std::string, std::string>& fields, const std::string& key) {
    auto it = fields.find(key);
    return it == fields.end() ? -1e9 : std::stod(it->second);
}

class PopupLayoutTest : public DialogueTest {
protected:
    void SetUp() override {
        DialogueTest::SetUp();
        startService();
    }
    // A popup laid out from the pieced panel of the shipped art.
    DialogueWindow* pieced(std::uint32_t type, const std::string& prompt, const PopupParameters& p = {}) {
        DialogueWindow* w = window(show(prompt, "Lab notes", type, APP, p));
        w->loadSkin(DialogueWindow::skinFilePath(&core, DialogueWindow::DEFAULT_SKIN_FILE), "messageBox_Pieced");
        settle();
        return w;
    }
    rt::DisplayObject* piece(DialogueWindow* w, const std::string& path) {
        return w->skinInstance()->findByPath(path);
    }
};

TEST_F(PopupLayoutTest, DefaultLayoutGeometryPerScreenWidth) {
    struct Case {
        std::uint32_t type;
        double width, height;
        double textWidth, textX;
        double okX, otherX;  // -1: no such button
        const char* okLabel;
        const char* otherLabel;
    };
    const Case cases[] = {
        {1, 640, 1136, 500, 70, 245, -1, "OK", ""},
        {2, 480, 800, 432, 24, 250, 80, "Yes", "No"},
        {3, 1080, 1920, 500, 290, 550, 380, "OK", "Cancel"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type) + " at " + std::to_string(int(c.width)));
        service->closeAllDisplayedPopups();
        setScreen(c.width, c.height);
        DialogueWindow* w = window(show("Your progress is saved in the lab.", "Oops!", c.type, APP));
        settle();
        const std::string dump = rt::dumpScene(*w);
        const auto panel = dumpLine(dump, "panel");
        const auto title = dumpLine(dump, "title");
        const auto prompt = dumpLine(dump, "prompt");
        EXPECT_EQ(number(panel, "w"), c.width);
        EXPECT_EQ(number(title, "w"), c.textWidth);
        EXPECT_EQ(number(prompt, "w"), c.textWidth);
        EXPECT_EQ(number(title, "x"), c.textX);
        EXPECT_EQ(number(prompt, "x"), c.textX);
        EXPECT_EQ(number(title, "y"), 5);
        EXPECT_NEAR(number(prompt, "y"), number(title, "y") + number(title, "h") + 40, 0.01);
        // The panel grew by both texts' heights; the buttons hang half below it.
        const auto ok = dumpLine(dump, "OK");
        EXPECT_EQ(number(ok, "x"), c.okX);
        EXPECT_EQ(number(ok, "w"), 150);
        EXPECT_EQ(number(ok, "h"), 44);
        EXPECT_NEAR(number(ok, "y"), number(panel, "h") - 22, 0.01);
        EXPECT_THAT(dump, HasSubstr(std::string("text=\"") + c.okLabel + "\""));
        if (c.otherX >= 0) {
            const auto other = dumpLine(dump, "NotOK");
            EXPECT_EQ(number(other, "x"), c.otherX);
            EXPECT_EQ(number(other, "y"), number(ok, "y"));
            EXPECT_THAT(dump, HasSubstr(std::string("text=\"") + c.otherLabel + "\""));
        } else {
            EXPECT_EQ(dump.find("name=NotOK"), std::string::npos);
        }
        EXPECT_THAT(dump, HasSubstr("text=\"Oops!\""));
        EXPECT_THAT(dump, HasSubstr("text=\"Your progress is saved in the lab.\""));
    }
}

TEST_F(PopupLayoutTest, DefaultLayoutTextFormats) {
    DialogueWindow* w = window(show("Saved!", "Lab", 1, APP));
    settle();
    auto* holder = w->skinInstance()->parent();
    auto* title = dynamic_cast<rt::TextField*>(holder->getChildByName("title"));
    auto* prompt = dynamic_cast<rt::TextField*>(holder->getChildByName("prompt"));
    ASSERT_TRUE(title && prompt);
    EXPECT_EQ(title->textColor(), 0x003051u);
    EXPECT_EQ(title->defaultTextFormat().size, 30);
    EXPECT_EQ(title->defaultTextFormat().font, "Impact");
    EXPECT_EQ(prompt->textColor(), 0xFFFFFFu);
    EXPECT_EQ(prompt->defaultTextFormat().size, 24);
    EXPECT_EQ(prompt->defaultTextFormat().font, "Arial");
    for (auto* f : {title, prompt}) {
        EXPECT_FALSE(f->selectable());
        EXPECT_TRUE(f->wordWrap());
        EXPECT_FALSE(f->embedFonts());
        EXPECT_EQ(f->autoSize(), rt::AutoSize::Center);
    }
}

TEST_F(PopupLayoutTest, PiecedLayoutStretchesItsFramesAroundTheMessageAndButtons) {
    DialogueWindow* w = pieced(3, "The lab is closed for cleaning today.");
    auto* msg = dynamic_cast<rt::TextField*>(piece(w, "msg"));
    ASSERT_NE(msg, nullptr);
    EXPECT_EQ(msg->width(), 300);  // short messages take the smallest width

    // The panel frame: right column at the message width + 14, bottom row
    // at the first button, edges and fill stretched between the corners.
    auto at = [&](const std::string& path) { return piece(w, path); };
    EXPECT_EQ(at("panelParts.TR")->x(), 314);
    EXPECT_EQ(at("panelParts.BR")->x(), 314);
    EXPECT_EQ(at("panelParts.R")->x(), 314);
    EXPECT_EQ(at("panelParts.T")->width(), 314 - at("panelParts.T")->x() + 1);
    EXPECT_EQ(at("panelParts.F")->width(), 314 - at("panelParts.F")->x() + 1);
    const auto& buttons = w->stretchButtons();
    ASSERT_EQ(buttons.size(), 2u);
    const double buttonY = buttons.front()->buttonMCRef()->y();
    EXPECT_EQ(buttonY, 110);  // below the one-line message: the smallest button y
    EXPECT_EQ(at("panelParts.BL")->y(), buttonY);
    EXPECT_EQ(at("panelParts.B")->y(), buttonY);
    EXPECT_NEAR(at("panelParts.L")->height(),
                at("panelParts.BL")->y() - at("panelParts.TL")->y() - at("panelParts.BL")->height(), 1e-9);
    EXPECT_NEAR(at("panelParts.F")->height(), at("panelParts.BL")->y() - at("panelParts.F")->y(), 1e-9);
    // The window frame follows by the panel frame's growth (none across,
    // 14 down at the rest size of the art).
    EXPECT_EQ(at("windowParts.BR")->x(), 328);
    EXPECT_EQ(at("windowParts.BL")->y(), 144 + 14);

    // Cancel stands rightmost, at the window frame's corner; OK 10 to its left.
    const auto* cancel = buttons[0].get();
    const auto* ok = buttons[1].get();
    EXPECT_EQ(cancel->labelText(), "Cancel");
    EXPECT_EQ(ok->labelText(), "Ok");
    EXPECT_EQ(cancel->buttonMCRef()->x(), at("windowParts.BR")->x() - cancel->buttonMCRef()->width());
    EXPECT_EQ(ok->buttonMCRef()->x(), cancel->buttonMCRef()->x() - ok->buttonMCRef()->width() - 10);
    EXPECT_EQ(ok->buttonMCRef()->y(), buttonY);
}

TEST_F(PopupLayoutTest, PiecedLayoutWrapsALongMessageAtTheLargestWidth) {
    DialogueWindow* w = pieced(1, "Every flask in the lab has been cleaned and refilled, so the next experiment can start "
                                  "as soon as you are ready.");
    auto* msg = dynamic_cast<rt::TextField*>(piece(w, "msg"));
    EXPECT_EQ(msg->width(), 350);
    EXPECT_TRUE(msg->wordWrap());
    EXPECT_GT(msg->numLines(), 1);
    const double msgBottom = msg->y() + msg->height();
    ASSERT_EQ(w->stretchButtons().size(), 1u);
    EXPECT_EQ(w->stretchButtons()[0]->buttonMCRef()->y(), std::max(110.0, msgBottom));
    EXPECT_EQ(piece(w, "panelParts.TR")->x(), 364);
    // The window frame grew across by the panel frame's growth.
    EXPECT_EQ(piece(w, "windowParts.BR")->x(), 328 + 50);
}

TEST_F(PopupLayoutTest, PiecedLayoutAddsTheLabIconAndTheDefaultColours) {
    PopupParameters p;
    p.noText = "Not now";
    DialogueWindow* w = pieced(2, "Try the new flask?", p);
    ASSERT_EQ(w->stretchButtons().size(), 2u);
    EXPECT_EQ(w->stretchButtons()[0]->labelText(), "Not now");
    EXPECT_EQ(w->stretchButtons()[1]->labelText(), "Yes");

    // The icon frame sits in the window frame, the icon at (15, 15).
    ASSERT_NE(w->iconHolder(), nullptr);
    EXPECT_EQ(w->iconHolder()->name(), "iconHolder_mc");
    EXPECT_EQ(w->iconHolder()->parent(), piece(w, "windowParts"));
    ASSERT_NE(w->icon(), nullptr);
    EXPECT_EQ(w->icon()->x(), 15);
    EXPECT_EQ(w->icon()->y(), 15);
    EXPECT_EQ(w->iconScale(), 1);
    const rt::Point onScreen = w->localToGlobal({15, 15});
    EXPECT_EQ(w->iconScreenPosition().x, onScreen.x);

    auto tintOf = [&](const std::string& path) { return piece(w, path)->colorTransform().color(); };
    EXPECT_EQ(tintOf("panelParts.TL.fill"), 0xFFFF88u);
    EXPECT_EQ(tintOf("panelParts.B.outline"), 0x650101u);
    EXPECT_EQ(tintOf("windowParts.F.fill"), 0x8E00D0u);
    EXPECT_EQ(tintOf("windowParts.BR.bevelLight"), 0xC037FFu);
    EXPECT_EQ(tintOf("windowParts.iconHolder_mc.windowIcon.bevelDark"), 0x7D00B7u);
    EXPECT_EQ(tintOf("windowParts.iconHolder_mc.panelIcon.fill"), 0xFFFF88u);
    EXPECT_EQ(dynamic_cast<rt::TextField*>(piece(w, "header"))->textColor(), 0xFFFF88u);
    EXPECT_EQ(dynamic_cast<rt::TextField*>(piece(w, "msg"))->textColor(), 0x000099u);
}

TEST_F(PopupLayoutTest, PiecedButtonsRunTheirRuleThenClose) {
    std::vector<std::string> calls;
    PopupParameters p;
    p.yesCallback = [&] { calls.push_back(service->isPopupDisplayed() ? "yes while shown" : "yes after close"); };
    p.okCallback = [&] { calls.push_back("ok"); };
    DialogueWindow* w = pieced(2, "Try the new flask?", p);
    auto* yes = w->stretchButtons()[1]->buttonMCRef().get();
    clickAt(centreOf(*yes));
    EXPECT_THAT(calls, ElementsAre("yes while shown"));
    EXPECT_FALSE(service->isPopupDisplayed());
}

TEST_F(PopupLayoutTest, TintAreaFollowsAPathOfInstanceNames) {
    DialogueWindow* w = pieced(1, "Tinted");
    struct Case {
        std::string path;
        bool found;
    };
    const Case cases[] = {{"panelParts.TL", true}, {"panelParts.TL.fill", true}, {"header", true},
                          {"panelParts.XX", false}, {"nothing", false},      {"", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(w->tintArea(c.path, 0xFF0000, 0.5), c.found);
    }
    const rt::ColorTransform& t = piece(w, "panelParts.TL")->colorTransform();
    EXPECT_EQ(t.redMultiplier, 0.5);
    EXPECT_EQ(t.greenMultiplier, 0.5);
    EXPECT_EQ(t.blueMultiplier, 0.5);
    EXPECT_EQ(t.alphaMultiplier, 1);
    EXPECT_EQ(t.redOffset, 127.5);
    EXPECT_EQ(t.greenOffset, 0);
    EXPECT_EQ(t.blueOffset, 0);
}

TEST_F(PopupLayoutTest, AddButtonNeedsTheSkinAndItsButtonSymbol) {
    DialogueWindow* custom = window(show("Pick", "Lab", 9, APP));
    EXPECT_FALSE(custom->addButton("Early", [] {}));  // no skin yet
    // A pieced skin without a "GenericButton".
    std::ofstream(app / "utilities/assets/Bare.skin") << R"({"version": 1, "symbols": {"Bare": {"type": "sprite",
        "children": [{"type": "text", "name": "header"}, {"type": "text", "name": "msg"}]}}})";
    custom->loadSkin(DialogueWindow::skinFilePath(&core, "assets/Bare"), "Bare");
    settle();
    ASSERT_NE(custom->skinInstance(), nullptr);
    EXPECT_FALSE(custom->addButton("Go", [] {}));
}

TEST_F(PopupLayoutTest, ADestroyedWindowIgnoresItsLateSkin) {
    const auto w = show("Gone", "Lab", 1, APP);
    service->removeDialogWindowByReference(w);  // before the skin arrives
    settle();
    EXPECT_EQ(window(w)->skinInstance(), nullptr);
    EXPECT_EQ(window(w)->numChildren(), 0);
    EXPECT_EQ(w->title(), std::nullopt);
    EXPECT_EQ(w->modalType(), 0u);
}

// --- what each device profile's screen shows ------------------------------------------

// The screen size the device data service reports on each profile: the
// smaller of the full-screen size and the visible bounds on devices; the
// launcher's fixed 650 by 650 on the web.
rt::Point screenOf(const rt::platform::DeviceProfile& p) {
    if (p.insideWebBrowser) return {650, 650};
    return {std::min(double(p.screenWidth), p.visibleBounds.width),
            std::min(double(p.screenHeight), p.visibleBounds.height)};
}

// Unpremultiplied RGB of a pixel.
std::uint32_t rgbAt(const rt::BitmapData& b, rt::Point p) {
    return b.getPixel(static_cast<int>(p.x), static_cast<int>(p.y)) & 0xFFFFFF;
}
double luma(std::uint32_t rgb) {
    return 0.299 * ((rgb >> 16) & 0xFF) + 0.587 * ((rgb >> 8) & 0xFF) + 0.114 * (rgb & 0xFF);
}

TEST_F(PopupLayoutTest, PopupsOnEveryProfileScreen) {
    for (const auto& profile : rt::platform::knownProfiles()) {
        SCOPED_TRACE(profile.name);
        const rt::Point screen = screenOf(profile);
        service->closeAllDisplayedPopups();
        core.launcher->removeChildren();
        setScreen(screen.x, screen.y);
        addBackdrop();

        DialogueWindow* oops = window(show("We could not reach the lab's server. Check your connection and try again.",
                                           "Oops!", 1, SYS));
        settle();
        auto picture = snapshot("oops-" + profile.name);
        // The title sits on the light header band, the prompt on the dark
        // body, and the OK button is yellow.
        auto* holder = oops->skinInstance()->parent();
        const rt::Rect title = holder->getChildByName("title")->getBounds(stage.get());
        const rt::Rect prompt = holder->getChildByName("prompt")->getBounds(stage.get());
        // The band at the title field's left end (its text is centred), and
        // the body just under the prompt: a field can reach across nearly
        // all of the panel on a narrow screen.
        const rt::Point titleLeft{title.x + 2, title.y + title.height / 2};
        const rt::Point promptLeft{prompt.x + prompt.width / 2, prompt.y + prompt.height + 4};
        EXPECT_GT(luma(rgbAt(*picture, titleLeft)), 200);
        EXPECT_LT(luma(rgbAt(*picture, promptLeft)), 110);
        const rt::Rect ok = oops->okButton()->getBounds(stage.get());
        const std::uint32_t yellow = rgbAt(*picture, {ok.x + ok.width / 2, ok.y + ok.height * 0.7});
        EXPECT_GT((yellow >> 16) & 0xFF, 200u);
        EXPECT_LT(yellow & 0xFF, 120u);
        // The drawn plate ends inside the screen wherever the service
        // enlarges the screen-wide panel by no more than 8 % (phones, the
        // portrait desktop, the web page): the panel's clear box alone
        // runs past the edges.
        if (std::max(screen.x / 800, screen.y / 1232) <= 1.08) {
            const rt::Rect plate = oops->skinInstance()->getChildByName("outline")->getBounds(stage.get());
            EXPECT_GE(plate.x, 4);
            EXPECT_LE(plate.x + plate.width, screen.x - 4);
        }
        // The button's lower half, below the panel, casts a shadow on
        // what lies behind the popup.
        const double underY = ok.y + ok.height + 2;
        EXPECT_LT(luma(rgbAt(*picture, {ok.x + ok.width / 2, underY})), luma(rgbAt(*picture, {2, underY})) - 8);
        // Centred on the screen; the panel is as wide as the screen before
        // scaling, so only phones show its rounded ends.
        EXPECT_NEAR(oops->x() + oops->width() / 2, screen.x / 2, 0.5);
        EXPECT_NEAR(oops->y() + oops->height() / 2, screen.y / 2, 0.5);

        // A server message with an icon, as the reader of system messages adds it.
        service->closeAllDisplayedPopups();
        DialogueWindow* news = window(show("Double points in every lab this weekend!", "News", 1, SYS));
        settle();
        news->addIcon(DialogueWindow::skinFilePath(&core, "assets/SystemDialogueIcons/NimboW"), 12, 12, 1);
        settle();
        snapshot("message-" + profile.name);

        service->closeAllDisplayedPopups();
        show("Use a booster to clear the cage?", "Booster", 2, APP);
        settle();
        snapshot("question-" + profile.name);

        service->closeAllDisplayedPopups();
        PopupParameters p;
        p.okText = "Let's go";
        pieced(3, "A new lab area is open. Visit it now?", p);
        snapshot("pieced-" + profile.name);
    }
}

} // namespace
} // namespace dialoguetest
