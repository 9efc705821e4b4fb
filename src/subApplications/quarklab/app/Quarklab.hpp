#pragma once
// The game sub-application's main object: the parent of every game screen.
// Its start reads the localized texts, the configuration and the game
// definitions, creates the game-server SDK, fills the shared references and
// hands over to the screen controller.

#include <memory>
#include <string>
#include <vector>

#include "base/ServiceUtilityAccessor.hpp"
#include "runtime/data/Json.hpp"
#include "runtime/loop/LifeToken.hpp"
#include "subApplicationBase/SubApplicationBase.hpp"
#include "subApplications/quarklab/app/IQuarklabApp.hpp"

namespace rt {
class TextField;
class PushButton;
} // namespace rt

namespace services::assetLoaderService::interfaces {
class IAssetLoaderService;
class IAssetLoaderObject;
}
namespace services::soundService::interfaces {
class ISoundService;
}
namespace services::statisticsService::interfaces {
class IStatisticsService;
}
namespace services::mobileStatisticsService::interfaces {
class IMobileStatisticsService;
}
namespace services::styleService::interfaces {
class IStyleService;
}
namespace services::systemDialogueService::interfaces {
class ISystemDialogueService;
}
namespace services::viewService::interfaces {
class IViewService;
}
namespace services::deviceDataService::interfaces {
class IDeviceDataService;
}
namespace services::localStorageService::interfaces {
class ILocalStorageService;
}
namespace services::localizationService::interfaces {
class ILocalizationService;
}
namespace utilities::gameComponentLibrary::interfaces {
class IGameComponentLibrary;
}
namespace utilities::nimboComponentLibrary::interfaces {
class INimboComponentLibrary;
}
namespace utilities::mobileLayoutUtility::interfaces {
class IMobileLayoutUtility;
}
namespace services::hostService::interfaces {
class IHostService;
}

namespace quarklab {

// The game module's dependencies. The host service is one of them: when
// the module lists name no HostService module its slot stays empty and the
// game plays without an animated host.
struct ServiceUtilityAccessor {
    static inline std::shared_ptr<services::assetLoaderService::interfaces::IAssetLoaderService> ASSET_LOADER_SERVICE;
    static inline std::shared_ptr<services::hostService::interfaces::IHostService> HOST_SERVICE;
    static inline std::shared_ptr<services::soundService::interfaces::ISoundService> SOUND_SERVICE;
    static inline std::shared_ptr<services::statisticsService::interfaces::IStatisticsService> STATISTICS_SERVICE;
    static inline std::shared_ptr<services::mobileStatisticsService::interfaces::IMobileStatisticsService>
        MOBILE_STATISTICS_SERVICE;
    static inline std::shared_ptr<services::styleService::interfaces::IStyleService> STYLE_SERVICE;
    static inline std::shared_ptr<services::systemDialogueService::interfaces::ISystemDialogueService>
        SYSTEM_DIALOG_SERVICE;
    static inline std::shared_ptr<services::viewService::interfaces::IViewService> VIEW_SERVICE;
    static inline std::shared_ptr<services::deviceDataService::interfaces::IDeviceDataService> DEVICE_DATA_SERVICE;
    static inline std::shared_ptr<services::localStorageService::interfaces::ILocalStorageService>
        LOCAL_STORAGE_SERVICE;
    static inline std::shared_ptr<utilities::gameComponentLibrary::interfaces::IGameComponentLibrary>
        GAME_COMPONENT_LIBRARY;
    static inline std::shared_ptr<utilities::nimboComponentLibrary::interfaces::INimboComponentLibrary>
        NIMBO_COMPONENT_LIBRARY;
    static inline std::shared_ptr<utilities::mobileLayoutUtility::interfaces::IMobileLayoutUtility>
        MOBILE_LAYOUT_UTILITY;
    static inline std::shared_ptr<services::localizationService::interfaces::ILocalizationService>
        LOCALIZATION_SERVICE;

    static base::AccessorSlots slots();
};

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
