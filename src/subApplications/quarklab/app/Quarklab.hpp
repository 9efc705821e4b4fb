#pragma once
// The game sub-application's main object: the parent of every game screen.
// Its start reads the localized texts, the configuration and the game
// definitions, creates the game-server SDK, fills the shared references and
// hands over to the screen controller.

#include <memory>
#include <string>
#include <vector>

#include "runtime/data/Json.hpp"
#include "runtime/loop/LifeToken.hpp"
#include "subApplicationBase/SubApplicationBase.hpp"
#include "subApplications/quarklab/app/IQuarklabApp.hpp"
#include "subApplications/quarklab/app/ServiceUtilityAccessor.hpp"

namespace rt {
class TextField;
class PushButton;
} // namespace rt

namespace quarklab {

// Opens the app's store page at `address` (a setting) through the
// desktop's address opener; false when it is not an http or https address
// or there is no opener.
bool openStorePage(const std::string& address);

class Quarklab : public subApplicationBase::SubApplicationBase, public IQuarklabApp {
public:
    static constexpr const char* NEW_VERSION_MESSAGE =
        "A newer version of this App is available on the App Store. Please install this update before running the "
        "App.";
    static constexpr const char* LOGIN_FAILED_MESSAGE =
        "Sorry. We\u2019re having trouble getting you into the game. Please refresh to try again.\n"
        "Dorvel says: I can do this easier\u2026 You. No.";

    Quarklab();
    ~Quarklab() override;

    void init() override;
    void onHibernate() override;
    void onAwake() override;
    void cleanup(core::events::ViewEvent& event) override;

    std::shared_ptr<services::assetLoaderService::interfaces::IAssetLoaderObject> assetObjectReference() const;
    // Reads comments.json into CommentsData; a fault is reported, not fatal.
    void loadComments();
    // Reads the game definitions; false (and the reason traced) when they
    // are missing or malformed.
    bool getGameInfoSuccess(const rt::json::Value& ignored = rt::json::Value::array());
    void showNeedNewVersionOfApp(const rt::json::Value& reply);
    void showSessionInvalid(std::function<void()> onOk);
    // The web social login's result, and the device's social login.
    void onFBLogin(const rt::json::Value& reply);
    void onFBLoggedIn();

    std::string startState() const override { return state_; }
    std::string gatewayAddress() const override { return gateway_; }
    bool socialLoggedIn() const override;
    bool hostServiceConnected() const override;
    std::string configValue(const std::string& key) const override;

private:
    void initPhaseTwo();
    void onVessaLogIn();
    void showServerChooser();
    void removeChooser();
    void fail(const std::string& reason);
    std::string flashVar(const std::string& key) const;
    bool isDevice() const;
    bool isIOS() const;
    void popup(const std::string& message, std::function<void()> onOk);
    void wireFlowServer();

    std::string state_;
    std::string gateway_;
    std::shared_ptr<rt::TextField> txt;
    std::vector<std::shared_ptr<rt::PushButton>> cb;  // one entry per server
    std::shared_ptr<rt::PushButton> btn;
    rt::LifeToken life_;
};

} // namespace quarklab
