/*
 * Starts the game inside its view and takes it down again. init settles the server address, from a
 * setting or from a list the player picks from; initPhaseTwo reads texts and configuration and
 * builds the SDK; the SDK's ready callback enters onVessaLogIn, which prepares player data, game
 * definitions and screens and then hands over to ScreenHandler. state_ records the outcome and is
 * empty while the start is pending. Shared objects live in static members of AppReferences and
 * References, where the closures made for the screens look up the SDK at each call, until cleanup
 * lets them go.
 */
#include "subApplications/quarklab/app/Quarklab.hpp"

#include <chrono>

#include "SDK2/SDK.hpp"
#include "SDK2/transportLayer/communicationAgents/FacebookAgent.hpp"
#include "base/Report.hpp"
#include "base/ServiceUtilityAccessor.hpp"
#include "contracts/ICore.hpp"
#include "contracts/events/ViewEvent.hpp"
#include "runtime/data/LenientNumber.hpp"
#include "runtime/data/Xml.hpp"
#include "runtime/display/Bitmap.hpp"
#include "runtime/display/MouseEvent.hpp"
#include "runtime/display/Sprite.hpp"
#include "runtime/platform/Extensions.hpp"
#include "runtime/text/PushButton.hpp"
#include "runtime/text/TextField.hpp"
#include "services/assetLoaderService/interfaces/IAssetLoaderObject.hpp"
#include "services/assetLoaderService/interfaces/IAssetLoaderService.hpp"
#include "services/deviceDataService/events/DeviceDataServiceEvent.hpp"
#include "services/deviceDataService/interfaces/IDeviceDataService.hpp"
#include "services/hostService/interfaces/IHostService.hpp"
#include "services/localStorageService/interfaces/ILocalStorageService.hpp"
#include "services/localizationService/interfaces/ILocalizationService.hpp"
#include "services/mobileStatisticsService/interfaces/IMobileStatisticsService.hpp"
#include "services/soundService/interfaces/ISoundService.hpp"
#include "services/statisticsService/interfaces/IStatisticsService.hpp"
#include "services/styleService/interfaces/IStyleService.hpp"
#include "services/systemDialogueService/interfaces/ISystemDialogueService.hpp"
#include "services/viewService/interfaces/IViewService.hpp"
#include "subApplications/quarklab/app/AppReferences.hpp"
#include "subApplications/quarklab/app/AppTrace.hpp"
#include "subApplications/quarklab/app/PlayerProgress.hpp"
#include "subApplications/quarklab/app/PlayerProgressAdapter.hpp"
#include "subApplications/quarklab/app/ScreenHandler.hpp"
#include "subApplications/quarklab/app/comments/CommentsData.hpp"
#include "subApplications/quarklab/app/game/Boosts.hpp"
#include "subApplications/quarklab/app/game/GameScreen.hpp"
#include "subApplications/quarklab/app/screens/AreaSelectionScreen.hpp"
#include "subApplications/quarklab/app/screens/FeaturePreviewScreen.hpp"
#include "subApplications/quarklab/app/screens/NoticeScreens.hpp"
#include "subApplications/quarklab/app/screens/ScreenFacts.hpp"
#include "subApplications/quarklab/app/screens/TitleContext.hpp"
#include "subApplications/quarklab/app/screens/WinLoseScreen.hpp"
#include "subApplications/quarklab/app/social/AchievementLogic.hpp"
#include "subApplications/quarklab/app/social/FacebookProfileImageLoader.hpp"
#include "subApplications/quarklab/app/social/FriendRequestScreen.hpp"
#include "subApplications/quarklab/constants/AssetName.hpp"
#include "subApplications/quarklab/data/DataModel.hpp"
#include "subApplications/quarklab/data/GameDefinitionsReader.hpp"
#include "subApplications/quarklab/managers/EngineState.hpp"
#include "subApplications/quarklab/managers/SoundManager.hpp"
#include "subApplications/quarklab/utils/References.hpp"
#include "utilities/gameComponentLibrary/interfaces/IGameComponentLibrary.hpp"
#include "utilities/mobileLayoutUtility/interfaces/IMobileLayoutUtility.hpp"
#include "utilities/nimboComponentLibrary/interfaces/INimboComponentLibrary.hpp"

namespace quarklab {

namespace dialogue = services::systemDialogueService::interfaces;
using Accessor = ServiceUtilityAccessor;

base::AccessorSlots ServiceUtilityAccessor::slots() {
    return {DORVEL_ACCESSOR_SLOT(ASSET_LOADER_SERVICE),
            DORVEL_ACCESSOR_SLOT(HOST_SERVICE),
            DORVEL_ACCESSOR_SLOT(SOUND_SERVICE),
            DORVEL_ACCESSOR_SLOT(STATISTICS_SERVICE),
            DORVEL_ACCESSOR_SLOT(MOBILE_STATISTICS_SERVICE),
            DORVEL_ACCESSOR_SLOT(STYLE_SERVICE),
            DORVEL_ACCESSOR_SLOT(SYSTEM_DIALOG_SERVICE),
            DORVEL_ACCESSOR_SLOT(VIEW_SERVICE),
            DORVEL_ACCESSOR_SLOT(DEVICE_DATA_SERVICE),
            DORVEL_ACCESSOR_SLOT(LOCAL_STORAGE_SERVICE),
            DORVEL_ACCESSOR_SLOT(GAME_COMPONENT_LIBRARY),
            DORVEL_ACCESSOR_SLOT(NIMBO_COMPONENT_LIBRARY),
            DORVEL_ACCESSOR_SLOT(MOBILE_LAYOUT_UTILITY),
            DORVEL_ACCESSOR_SLOT(LOCALIZATION_SERVICE)};
}

// The maker is created empty on the first call and returned by reference, so assigning to the
// result registers a replacement. onVessaLogIn tests it and builds the standard record while it is
// empty.
PlayerProgressMaker& playerProgressMaker() {
    static PlayerProgressMaker maker;
    return maker;
}

Quarklab::Quarklab() { setSubApplicationVersion("1.0.0"); }

Quarklab::~Quarklab() = default;

// A missing core, a missing setting and an empty setting all read as "", so callers cannot tell
// them apart.
std::string Quarklab::flashVar(const std::string& key) const {
    auto* core = coreRef();
    if (!core) return {};
    return core->getFlashVar(key).value_or("");
}

// The device data service decides when it is there; the core's answer is the fallback, and with
// neither the game counts as running on the web.
bool Quarklab::isDevice() const {
    if (Accessor::DEVICE_DATA_SERVICE) return Accessor::DEVICE_DATA_SERVICE->isDevice();
    return coreRef() && coreRef()->isDevice();
}

// Without the device data service this is false, so a device known only through the core is
// treated as Android: it gets the Android market and the "android" progress record.
bool Quarklab::isIOS() const { return Accessor::DEVICE_DATA_SERVICE && Accessor::DEVICE_DATA_SERVICE->isIOS(); }

// The cast gives null when there are no assets or they are of another type; initPhaseTwo turns
// that into a failed start.
std::shared_ptr<services::assetLoaderService::interfaces::IAssetLoaderObject> Quarklab::assetObjectReference() const {
    return std::dynamic_pointer_cast<services::assetLoaderService::interfaces::IAssetLoaderObject>(assets);
}

// Ends the start: the state keeps the reason for startState, and the chooser goes so that no
// second pick can be made on a stopped game. It returns normally, so callers must return right
// after it.
void Quarklab::fail(const std::string& reason) {
    state_ = "failed: " + reason;
    removeChooser();
    // Shown to the player through the error service's popup, and traced.
    base::Report::ERROR(*this, base::Report::SEV_3_ERROR(), "The game could not start: " + reason);
    trace("start stopped: " + reason);
}

void Quarklab::popup(const std::string& message, std::function<void()> onOk) {
    // With no dialogue service the message goes to the trace and onOk is not run, so nothing that
    // must happen may depend on the popup alone.
    if (!Accessor::SYSTEM_DIALOG_SERVICE) {
        trace("popup without a dialogue service: " + message);
        return;
    }
    dialogue::PopupParameters p;
    p.okText = "OK";
    // A popup may outlive the game's view: its action then does nothing.
    if (onOk)
        p.okCallback = [life = life_.watch(), onOk = std::move(onOk)] {
            if (life) onOk();
        };
    Accessor::SYSTEM_DIALOG_SERVICE->showPopupMessage(message, "Error", dialogue::ISystemDialogueService::POPUP_TYPE_INFORMATIONAL,
                                                      dialogue::ISystemDialogueService::MODAL_APPLICATION, p);
}

// ---- start

void Quarklab::init() {
    // init also runs on waking, so an old state must go first: initPhaseTwo reads state_ after
    // starting the SDK, and a leftover "failed: ..." would keep the web login from being asked
    // for.
    state_.clear();
    if (flashVar("showEnvironmentOptions") == "true") {
        showServerChooser();
    } else {
        // This field is not put on the display; it just carries the address, so that initPhaseTwo
        // can read it from txt whether or not a chooser was shown.
        txt = std::make_shared<rt::TextField>();
        txt->setText(flashVar("AMFdomain"));
        initPhaseTwo();
    }
    // Called in both cases, also while the chooser still waits for the player or after the start
    // has failed. Ready therefore does not mean started; startState tells that.
    _readyCallback();
}

// Stays false until onVessaLogIn has copied the HOST_SERVICE slot, which comes after the game
// definitions have been read.
bool Quarklab::hostServiceConnected() const { return AppReferences::hostService != nullptr; }

bool Quarklab::socialLoggedIn() const { return AppReferences::sdk && AppReferences::sdk->isFacebookAuthenticated(); }

// The value comes back as JSON text, so a string keeps its quotation marks. "null" stands for a
// missing key, for a key that holds null and for a configuration not yet loaded.
std::string Quarklab::configValue(const std::string& key) const {
    return References::configInfo.is_object() && References::configInfo.contains(key) ? References::configInfo[key].dump()
                                                                                      : "null";
}

void Quarklab::showServerChooser() {
    auto servers = rt::json::parse(flashVar("AMFdomains"));
    // A list that cannot be parsed or is not an object becomes an empty one. The chooser still
    // appears then, with an empty address field and the button, so an address can come from the
    // field alone.
    const rt::json::Value map = servers.ok() && servers.value().is_object() ? servers.value() : rt::json::Value::object();
    if (!servers.ok() || !servers.value().is_object()) trace("AMFdomains is not a JSON object; the chooser lists none");
    const double width = Accessor::DEVICE_DATA_SERVICE ? Accessor::DEVICE_DATA_SERVICE->screenResolution().x : 800;
    txt = std::make_shared<rt::TextField>();
    // The field starts with the address listed under "dev", or empty when there is none.
    txt->setText(rt::readMemberText(map, "dev").value_or(""));
    double y = 0;
    cb.clear();
    for (const auto& [label, address] : map.items()) {
        auto entry = std::make_shared<rt::PushButton>(0, y, label);
        entry->setName("server:" + label);
        entry->setFontSize(12);
        entry->setFixedWidth(width);
        entry->setSkinHeight(40);
        // Copied into a string of its own because the click comes long after the loop and its map
        // are gone. A click only fills the field; the start goes on with the button below.
        const std::string value = rt::readText(address).value_or("");
        entry->addEventListener(rt::MouseEvent::CLICK,
                                rt::Callback::fromFunction([this, value](rt::Event&) { txt->setText(value); }));
        addChild(entry);
        cb.push_back(entry);
        y += 40;
    }
    txt->setName("serverAddress");
    txt->setWidth(width);
    txt->setHeight(40);
    // y is now the bottom of the list. With three servers the entries sit at 0, 40 and 80 and y is
    // 120, so the field covers 130 to 170 and the button starts at 180.
    txt->setY(y + 10);
    addChild(txt);
    btn = std::make_shared<rt::PushButton>(0, y + 60, "Proceed ...");
    btn->setName("proceed");
    btn->setFontSize(12);
    btn->setSkinHeight(40);
    btn->addEventListener(rt::MouseEvent::CLICK, rt::Callback::fromFunction([this](rt::Event&) { initPhaseTwo(); }));
    addChild(btn);
}

// May be called at any time and more than once: each piece is removed only while this view is its
// parent, which also covers the field that was never shown. txt itself is kept, and cleanup
// releases it.
void Quarklab::removeChooser() {
    for (auto& entry : cb)
        if (entry && entry->parent() == this) removeChild(entry.get());
    cb.clear();
    if (txt && txt->parent() == this) removeChild(txt.get());
    if (btn && btn->parent() == this) removeChild(btn.get());
    btn.reset();
}

void Quarklab::initPhaseTwo() {
    auto group = assetObjectReference();
    if (!group) return fail("the game has no asset group");

    // Localized texts: the game goes on without them (empty texts).
    const auto transText = group->getAsset(AssetName::TRANS_TEXT);
    // Each fault in the texts is traced and the start goes on, unlike the faults in the
    // configuration further down, which end it.
    if (!transText.isText()) {
        trace("no localized text file; texts stay empty");
    } else if (auto parsed = rt::xml::parse(transText.text()); !parsed.ok()) {
        trace("the localized text file is not well-formed XML (" + parsed.error().describe() + "); texts stay empty");
    } else if (Accessor::LOCALIZATION_SERVICE) {
        auto document = std::make_shared<rt::xml::Document>();
        document->reset(parsed.value());
        AppReferences::localization = Accessor::LOCALIZATION_SERVICE->getLocalizationObjectByXMLReference(document, -1);
    }
    References::gameStage = stage();

    // The configuration is needed by everything after this point.
    const auto config = group->getAsset(AssetName::CONFIG_INFO);
    // Three checks, each with its own reason: the file is there, it parses, and it holds an
    // object. The last matters because onVessaLogIn later adds keys such as TileWidth to it.
    if (!config.isText()) return fail("the configuration file configInfo.json is missing");
    auto parsed = rt::json::parse(config.text());
    if (!parsed.ok()) return fail("configInfo.json is not valid JSON (" + parsed.error().describe() + ")");
    if (!parsed.value().is_object()) return fail("configInfo.json does not hold a JSON object");
    References::configInfo = std::move(parsed.value());

    auto accessor = std::make_shared<sdk::ServiceAccessor>();
    accessor->DEVICE_DATA_SERVICE = Accessor::DEVICE_DATA_SERVICE;
    accessor->LOCAL_STORAGE_SERVICE = Accessor::LOCAL_STORAGE_SERVICE;
    accessor->SYSTEM_DIALOG_SERVICE = Accessor::SYSTEM_DIALOG_SERVICE;
    // Only the exact texts "1" and "true" mean live; a missing setting means not live. The flag
    // goes into both the SDK's settings and the choice of the gateway.
    const bool live = flashVar("isLive") == "1" || flashVar("isLive") == "true";
    auto settings = sdk::settingsFromConfig([this](const std::string& key) { return coreRef()->getFlashVar(key); }, live);
    // The chooser's pick is honoured only where the SDK allows it.
    gateway_ = sdk::chooseGateway(flashVar("AMFdomain"), txt ? txt->text() : std::string(), live);
    const std::string version = coreRef() ? coreRef()->versionNumber() : std::string();
    // On a device the SDK gets the social application id and a callback for a completed login. On
    // the web both are left empty, and the login is asked for explicitly further down.
    if (isDevice()) {
        AppReferences::sdk = std::make_shared<sdk::SDK>(
            accessor, 1, isIOS() ? sdk::MARKET_IOS : sdk::MARKET_ANDROID, true, gateway_, version, flashVar("FBAppID"),
            [this](const sdk::Json&) { onFBLoggedIn(); }, flashVar("GooglePublicKey"), settings);
    } else {
        AppReferences::sdk =
            std::make_shared<sdk::SDK>(accessor, 1, sdk::MARKET_WEB, false, gateway_, version, "", sdk::Callback{}, "", settings);
    }
    // Ready comes during initialize, or later when an automatic social
    // login came first and the server login runs before it.
    AppReferences::sdk->initialize([this](const sdk::Json&) { onVessaLogIn(); });
    // onVessaLogIn leaves state_ either at "started" or at a failure, so an empty state here means
    // that it has not run yet and will come with a later reply.
    if (state_.empty()) trace("the SDK reports ready after its server login");
    // The web login is asked for while the server login is still pending too; just a failed start
    // skips it.
    if (!state_.starts_with("failed") && !isDevice())
        AppReferences::sdk->logIntoFB([this](const sdk::Json& reply) { onFBLogin(reply); });
    removeChooser();
}

void Quarklab::onVessaLogIn() {
    auto* sync = AppReferences::sdk->getSyncManager();
    // The version is asked for without waiting. The start goes on below, and a reply that demands
    // a new version puts its popup over whatever is on the screen by then.
    sync->getServerVersion([this](const sdk::Json& reply) { showNeedNewVersionOfApp(reply); });
    sync->fatalMessageCB([this](sdk::VoidCallback restart) { showSessionInvalid(std::move(restart)); });

    const std::string kind = isDevice() ? (isIOS() ? "ios" : "android") : "facebook";
    // A registered maker takes the place of the whole standard record and gets just the kind and
    // the core, none of the services gathered below.
    if (playerProgressMaker()) {
        AppReferences::playerLocalData = playerProgressMaker()(kind, coreRef());
    } else {
        // The first four fields are filled by position, so their order in PlayerProgressServices
        // matters. The SDK goes in as a plain pointer: AppReferences owns it, and its clear
        // releases the player data before the SDK.
        PlayerProgressServices services{Accessor::LOCAL_STORAGE_SERVICE, AppReferences::sdk.get(),
                                        Accessor::SYSTEM_DIALOG_SERVICE, isDevice()};
        // The store front asks the device data service for the network, and
        // builds its item ids from the application identifier (devices) or
        // the buy address (web).
        services.networkAvailable = [] {
            // Without a device data service the network counts as available, so its absence alone
            // does not close the store.
            return !Accessor::DEVICE_DATA_SERVICE || Accessor::DEVICE_DATA_SERVICE->isNetworkAvailable();
        };
        services.applicationIdentifier = coreRef() ? coreRef()->applicationIdentifier() : std::string();
        services.buyURL = flashVar("buyURL");
        AppReferences::playerLocalData = makePlayerProgress(kind, std::move(services));
    }

    References::appURL = flashVar("appURL");
    References::shareImgURL = flashVar("shareImgURL");
    AppReferences::assetObject = assetObjectReference();
    // The record aliases "WAreaInfo" and "WLevelInfo" are fixed in the
    // engine's RemoteAliases table.

    if (!getGameInfoSuccess()) return;

    // These slots are copied over only once the game definitions have been accepted; after a
    // failure there, this run has not touched them.
    AppReferences::gameCompLib = Accessor::GAME_COMPONENT_LIBRARY;
    AppReferences::nmbCompLib = Accessor::NIMBO_COMPONENT_LIBRARY;
    References::soundService = Accessor::SOUND_SERVICE;
    AppReferences::hostService = Accessor::HOST_SERVICE;
    References::statisticsService = Accessor::STATISTICS_SERVICE;

    auto tile = AppReferences::assetObject->getScaledAsset("BlankTile", std::nullopt, true, true).as<rt::DisplayObject>();
    if (!tile) return fail("the asset BlankTile is missing");
    // The tile size is measured from the scaled picture and written into the configuration, so it
    // replaces any size the file itself gave under these keys.
    References::configInfo["TileWidth"] = tile->width();
    References::configInfo["TileHeight"] = tile->height();
    References::configInfo["ApplicationViewId"] = subApplicationId();

    DataModel::init();
    Boosts::reset();  // the booster buttons are made anew for each login
    SoundManager::init();
    loadComments();

    // Fills ScreenHandler::server and the share services, and the calls after it register the
    // screens' makers. All of this must be in place before ScreenHandler::init at the end, which
    // takes over the view.
    wireFlowServer();
    installTitleScreens(ScreenHandler::makers);
    installNoticeScreens(ScreenHandler::makers);
    installResultScreen(ScreenHandler::makers);
    // Hands over a function instead of a finished context, so the game's context is made when it
    // is asked for and not during the start.
    installGameScreen(ScreenHandler::makers, [core = coreRef()] { return makeGameContext(core); });
    installAreaSelectionScreen(ScreenHandler::makers);
    installSharePrompts(ScreenHandler::makers);
    installFriendRequestScreen(ScreenHandler::makers);
    installFeaturePreviewScreen(ScreenHandler::makers);
    state_ = "started";
    coverStageBeyondScreen(*this);
    ScreenHandler::init(this, AppReferences::assetObject->resolutionSet());
}

// The mascot's comments: without a usable comments.json the game plays on
// without them.
void Quarklab::loadComments() {
    // Without an asset object an empty asset is passed on, so load is called either way and the
    // fault has one place to be reported.
    const auto file = AppReferences::assetObject ? AppReferences::assetObject->getAsset(AssetName::COMMENTS_DATA)
                                                 : services::assetLoaderService::interfaces::LoadedAsset();
    const auto loaded = CommentsData::load(file);
    if (loaded) return;
    const std::string fault = loaded.error().describe();
    base::Report::ERROR(*this, base::Report::SEV_4_ERROR(), "The mascot's comments are off: " + fault);
    trace("no mascot comments: " + fault);
}

// Reports the failure itself through fail, with the reason, so the caller only has to return. The
// argument is not used.
bool Quarklab::getGameInfoSuccess(const rt::json::Value&) {
    const auto info = AppReferences::assetObject ? AppReferences::assetObject->getAsset(AssetName::GAME_INFO)
                                                 : services::assetLoaderService::interfaces::LoadedAsset();
    if (!info.isText()) {
        fail("the game definitions gameInfo.json are missing");
        return false;
    }
    if (auto read = readGameDefinitions(info.text()); !read) {
        fail("gameInfo.json cannot be used: " + read.error().describe());
        return false;
    }
    return true;
}

void Quarklab::wireFlowServer() {
    // The closures look up AppReferences::sdk at each call instead of holding it. They follow a
    // new SDK after another start and do not keep the old one alive; once it is released they
    // answer "not logged in" or with empty lists.
    FlowServer s;
    s.isAuthenticated = [] { return AppReferences::sdk && AppReferences::sdk->isFacebookAuthenticated(); };
    s.friendIds = [] {
        return AppReferences::sdk ? AppReferences::sdk->getFriendManagerObj()->getFLID() : std::vector<std::string>{};
    };
    s.listGameData = [](const std::string& key, std::function<void(const rt::json::Value&)> reply, bool friends,
                        int bottom, int top, bool each) {
        // Without an SDK the request is dropped and reply is not called, so a caller must not
        // count on an answer.
        if (AppReferences::sdk)
            AppReferences::sdk->getSyncManager()->ListGameData(key, std::move(reply), friends, bottom, top, each);
    };
    s.recoveredItems = [] {
        return AppReferences::sdk ? AppReferences::sdk->getSyncManager()->recoveredItems() : std::vector<std::string>{};
    };
    s.profile = [] {
        auto* agent = AppReferences::sdk ? AppReferences::sdk->getSyncManager()->getfbAgent() : nullptr;
        return agent ? agent->myFBProfile() : rt::json::Value::object();
    };
    s.sendStatistics = [](const std::string& path) { References::sendStatistics(path); };
    s.playSound = [](const std::string& id) { SoundManager::playSound(id); };
    const int viewId = subApplicationId();
    s.hibernate = [viewId] {
        if (Accessor::VIEW_SERVICE) Accessor::VIEW_SERVICE->hibernateView(static_cast<std::uint32_t>(viewId));
    };
    s.isDevice = [this] { return isDevice(); };
    // Milliseconds since the epoch, the unit in which IPlayerProgress keeps the last friend-help
    // prompt, so the two can be subtracted directly. A double holds such values exactly.
    s.nowMs = [] {
        return static_cast<double>(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
                .count());
    };
    // Network-status changes are only traced: what needs the network
    // tests it when it starts.
    s.listenNetwork = [listener = rt::Callback::fromFunction([](rt::Event&) {
                           trace(std::string("network ") +
                                 (Accessor::DEVICE_DATA_SERVICE && Accessor::DEVICE_DATA_SERVICE->isNetworkAvailable()
                                      ? "available"
                                      : "not available"));
                       })](bool on) {
        using services::deviceDataService::events::DeviceDataServiceEvent;
        auto device = Accessor::DEVICE_DATA_SERVICE;
        if (!device) return;
        // The listener is made once and kept in the closure, so turning listening off names the
        // same one that turning it on added.
        if (on) device->addEventListener(DeviceDataServiceEvent::NETWORK_STATUS_CHANGE, listener);
        else device->removeEventListener(DeviceDataServiceEvent::NETWORK_STATUS_CHANGE, listener);
    };
    ScreenHandler::server = std::move(s);

    ShareServices share;
    // Copied from ScreenHandler::server, not from s, which was moved from just above; the share
    // services must therefore be filled after that assignment.
    share.socialLoggedIn = ScreenHandler::server.isAuthenticated;
    share.profile = ScreenHandler::server.profile;
    share.postWall = [](std::function<void(const rt::json::Value&)> done, const PostData& post) {
        auto* agent = AppReferences::sdk ? AppReferences::sdk->getSyncManager()->getfbAgent() : nullptr;
        // Answers at once with an error, so that whoever waits for the post is not left without a
        // reply.
        if (!agent) return done(rt::json::Value{{"error", "no social agent"}});
        agent->postWall(std::move(done), post.shareName, post.shareCaption, post.shareMessage, post.shareDesc,
                        post.shareLinkURL, post.shareImageURL);
    };
    share.postWaitMs = Config::integer("SocialReplyTimeoutMs", share.postWaitMs);
    AchievementLogic::services = std::move(share);
}

// ---- answers of the SDK

void Quarklab::showNeedNewVersionOfApp(const rt::json::Value& reply) {
    const auto answer = sdk::answerOf(reply);
    // An error without a message passes just like success; only an error that carries a text
    // brings up the popup.
    if (answer.ok() || answer.error().message.empty()) return;
    // OK shows the same popup again, so the game stays blocked.
    popup(NEW_VERSION_MESSAGE, [this] {
        openStorePage(flashVar(isIOS() ? "iTunesURL" : "AndroidURL"));
        showNeedNewVersionOfApp({{"error", "again"}});
    });
}

// The store page goes to the desktop's address opener only when the
// setting holds an http or https address.
bool openStorePage(const std::string& address) {
    if (!rt::platform::isWebAddress(address)) {
        trace("the store page address is not a web address; nothing is opened");
        return false;
    }
    // The navigator can still decline an address of the right form. The result is then false as
    // well, and the trace names the page that was meant to open.
    if (!rt::platform::pageNavigator()->navigate(address)) {
        trace("no address opener; the store page is " + address);
        return false;
    }
    trace("store page opened: " + address);
    return true;
}

// The message comes from the configuration under one of two keys, for devices and for the web.
// onOk is the SDK's own restart step, which popup runs on OK while the view is alive.
void Quarklab::showSessionInvalid(std::function<void()> onOk) {
    const std::string key = isDevice() ? "MobileDisconnected" : "FBDisconnectedDueToOtherLogIn";
    popup(Config::text(key, ""), std::move(onOk));
}

void Quarklab::onFBLogin(const rt::json::Value& reply) {
    if (!sdk::answerOf(reply).ok()) {
        std::function<void()> again;
        auto self = this;
        // OK feeds a made-up failure back in, so the popup returns each time. The lambdas copy the
        // pointer and do not refer to the local variable, since OK is pressed after this call has
        // returned; popup's life check guards the pointer.
        again = [self] { self->popup(LOGIN_FAILED_MESSAGE, [self] { self->onFBLogin({{"error", "again"}}); }); };
        again();
    }
    // Reached after a failed login too, so the play button is enabled in both cases. A reply that
    // comes before the splash screen exists has no effect here.
    if (ScreenHandler::_splashScreen) ScreenHandler::_splashScreen->enablePlayButton();
}

// Handed to the SDK on devices only. The login can complete during the SDK's initialization,
// before there is a splash screen, hence the test.
void Quarklab::onFBLoggedIn() {
    if (ScreenHandler::_splashScreen) ScreenHandler::_splashScreen->changeButtonToDisconnect();
}

// ---- life of the view

// Hibernation lets go of the game view's pictures and the comment data
// only; a level in play goes on (timers, music, motion) and is there on wake.
void Quarklab::onHibernate() {
    if (ScreenHandler::_gameScreen) ScreenHandler::_gameScreen->hibernate();
    CommentsData::destroy();
}

// Waking runs the start again from the top: settings, texts and configuration are read anew and a
// new SDK is built.
void Quarklab::onAwake() { init(); }

// The game's view is unloaded (also at the end of a run, before the core
// goes): every process-wide object of the game is let go here, so that none
// is left for the exit handlers, which run after the core and the services.
void Quarklab::cleanup(core::events::ViewEvent&) {
    // The screens go first, while the engine state and the shared objects they work with still
    // exist; those follow further down.
    ScreenHandler::cleanup();
    AchievementLogic::reset();
    FacebookProfileImageLoader::clearCache();
    CommentsData::destroy();
    CommentsData::setImageSource(nullptr);
    InstructionScreen::release();
    NotificationScreen::destroy();
    Boosts::reset();
    releaseEngineState();
    AppReferences::clear();
    removeChooser();
    // Comes after removeChooser, which needs the pointer to take the field off the display.
    txt.reset();
    // The slots are static and would otherwise hold the services beyond this view. They are
    // emptied last, after the steps above that may still reach a service.
    base::clearAccessorSlots(*this);
    trace("cleaned up: the game's process-wide objects are released");
}

} // namespace quarklab
