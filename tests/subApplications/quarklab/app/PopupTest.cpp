// The game's answers to the SDK: the new-version popup that blocks the
// game, the logged-in-elsewhere popup with the SDK's action on OK, and the
// web login failure that cannot be dismissed.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "serviceBase/ServiceBase.hpp"
#include "services/systemDialogueService/interfaces/ISystemDialogueService.hpp"
#include "subApplications/quarklab/app/Quarklab.hpp"
#include "subApplications/quarklab/utils/References.hpp"

namespace quarklab {
namespace {

namespace dlg = services::systemDialogueService::interfaces;
using Json = rt::json::Value;

// Records each popup; "pressOk" runs the OK action of the last one.
class RecordingDialogues : public serviceBase::ServiceBase, public services::systemDialogueService::ISystemDialogueService {
public:
    RecordingDialogues() : ServiceBase(typeid(RecordingDialogues)) {}
    struct Shown {
        std::string prompt, title, okText;
        std::uint32_t type, modality;
        // The OK action is kept here as a copy of its own, so a test can run it long after
        // showPopupMessage has returned.
        dlg::PopupCallback ok;
    };
    std::vector<Shown> shown;

    std::shared_ptr<dlg::IDialogueWindow> showPopupMessage(const std::string& prompt, const std::string& title,
                                                           std::uint32_t type, std::uint32_t modality,
                                                           const dlg::PopupParameters& p, bool) override {
        shown.push_back({prompt, title, p.okText, type, modality, p.okCallback});
        // Callers get no window back, so the code under test has to manage with a null handle
        // here.
        return nullptr;
    }
    void pressOk() {
        // The action is copied out before it runs because it may show another popup. That appends
        // to shown, which can move the vector's elements and destroy the function while it is
        // still running. At least one popup must have been recorded, since back() needs an
        // element.
        auto ok = shown.back().ok;
        ok();
    }
    bool isPopupDisplayed() const override { return !shown.empty(); }
    void closeAllDisplayedPopups() override {}
    bool popupAllowedFlag() const override { return true; }
    void setPopupAllowedFlag(bool) override {}
};

class GamePopups : public ::testing::Test {
protected:
    void SetUp() override {
        ServiceUtilityAccessor::SYSTEM_DIALOG_SERVICE = dialogues;
        References::configInfo = {{"FBDisconnectedDueToOtherLogIn", "reloading"}, {"MobileDisconnected", "disconnected"}};
    }
    // The accessor is static and shares ownership of the recorder, so without this reset the
    // recorder would stay in place for later tests.
    void TearDown() override { ServiceUtilityAccessor::SYSTEM_DIALOG_SERVICE.reset(); }
    std::shared_ptr<RecordingDialogues> dialogues = std::make_shared<RecordingDialogues>();
    Quarklab game;
};

TEST_F(GamePopups, TheNewVersionPopupComesBackAfterEveryOk) {
    game.showNeedNewVersionOfApp({{"error", ""}});
    game.showNeedNewVersionOfApp({{"id", "ok"}});
    EXPECT_TRUE(dialogues->shown.empty()) << "no error text: nothing shown";

    game.showNeedNewVersionOfApp({{"error", "Version too old"}});
    ASSERT_EQ(dialogues->shown.size(), 1u);
    // This reference points into the vector, so the checks on it stand before pressOk, which can
    // add an element and leave it dangling.
    const auto& p = dialogues->shown[0];
    EXPECT_EQ(p.prompt, Quarklab::NEW_VERSION_MESSAGE);
    EXPECT_EQ(p.title, "Error");
    EXPECT_EQ(p.okText, "OK");
    EXPECT_EQ(p.type, RecordingDialogues::POPUP_TYPE_INFORMATIONAL);
    EXPECT_EQ(p.modality, RecordingDialogues::MODAL_APPLICATION);
    dialogues->pressOk();
    dialogues->pressOk();
    // One popup comes from the call and one from each OK: 1 + 2 = 3.
    EXPECT_EQ(dialogues->shown.size(), 3u);
    EXPECT_EQ(dialogues->shown.back().prompt, Quarklab::NEW_VERSION_MESSAGE);
}

TEST_F(GamePopups, TheFatalReplyPopupRunsTheSdksActionOnOk) {
    int restarts = 0;
    game.showSessionInvalid([&] { ++restarts; });
    ASSERT_EQ(dialogues->shown.size(), 1u);
    EXPECT_EQ(dialogues->shown[0].prompt, "reloading") << "the web text without a device";
    EXPECT_EQ(restarts, 0);
    dialogues->pressOk();
    EXPECT_EQ(restarts, 1);
    // Unlike the new-version popup, this one does not return after OK: the action ran once and the
    // count is still one.
    EXPECT_EQ(dialogues->shown.size(), 1u);
}

TEST_F(GamePopups, AFailedWebLoginCannotBeDismissed) {
    game.onFBLogin(Json::array({{{"id", "ok"}}}));
    EXPECT_TRUE(dialogues->shown.empty());
    game.onFBLogin({{"error", "login fail"}});
    ASSERT_EQ(dialogues->shown.size(), 1u);
    EXPECT_EQ(dialogues->shown[0].prompt,
              "Sorry. We\u2019re having trouble getting you into the game. Please refresh to try again.\n"
              "Dorvel says: I can do this easier\u2026 You. No.");
    EXPECT_EQ(dialogues->shown[0].title, "Error");
    dialogues->pressOk();
    dialogues->pressOk();
    // Again 1 + 2 = 3: each OK brings the message back, so the player stays behind it.
    EXPECT_EQ(dialogues->shown.size(), 3u);
}

TEST_F(GamePopups, APopupLeftAfterTheGameIsGoneDoesNothingOnOk) {
    int restarts = 0;
    {
        // The inner scope destroys the game while the recorder still holds its OK action. That
        // action must therefore notice that its game is gone, and must neither touch it nor run
        // the SDK's restart.
        Quarklab gone;
        gone.showSessionInvalid([&] { ++restarts; });
    }
    dialogues->pressOk();
    EXPECT_EQ(restarts, 0);
}

} // namespace
} // namespace quarklab
