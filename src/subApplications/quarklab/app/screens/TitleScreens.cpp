/*
 * Builds the title screen and the loading bar from what a TitleContext supplies, and fills that
 * context for the running game. SplashScreen::execute makes the parts without attaching them;
 * layout places them under the root once the library's splash is ready or has failed, or at once
 * when there is no splash to wait for. Play is enabled or disabled by swapping two pictures at the
 * same depth, and the social button is one holder whose picture and flag change together. Login,
 * logout and purchase answers arrive later and test a life watch first. LoadingBar shows its
 * background at once and its bar on the ready event.
 */
#include "subApplications/quarklab/app/screens/TitleScreens.hpp"

#include <algorithm>

#include "SDK2/Managers/SyncManager.hpp"
#include "SDK2/SDK.hpp"
#include "SDK2/transportLayer/communicationAgents/FacebookAgent.hpp"
#include "SDK2/transportLayer/communicationAgents/RecoveryAgent.hpp"
#include "runtime/display/Bitmap.hpp"
#include "runtime/display/DisplayObject.hpp"
#include "runtime/display/MouseEvent.hpp"
#include "runtime/display/Sprite.hpp"
#include "runtime/display/Stage.hpp"
#include "runtime/text/TextField.hpp"
#include "runtime/text/TextFormat.hpp"
#include "services/assetLoaderService/interfaces/IAssetLoaderObject.hpp"
#include "services/deviceDataService/interfaces/IDeviceDataService.hpp"
#include "services/styleService/interfaces/IStyleService.hpp"
#include "services/styleService/interfaces/ITextStyler.hpp"
#include "services/systemDialogueService/interfaces/ISystemDialogueService.hpp"
#include "subApplications/quarklab/app/AppReferences.hpp"
#include "subApplications/quarklab/app/AppTrace.hpp"
#include "subApplications/quarklab/app/PlayerProgress.hpp"
#include "subApplications/quarklab/app/ScreenHandler.hpp"
#include "subApplications/quarklab/app/ServiceUtilityAccessor.hpp"
#include "subApplications/quarklab/app/screens/ScreenFacts.hpp"
#include "subApplications/quarklab/utils/References.hpp"
#include "utilities/nimboComponentLibrary/componentsForGames/events/SplashScreenEvent.hpp"
#include "utilities/nimboComponentLibrary/events/LoadingBarEvent.hpp"
#include "utilities/nimboComponentLibrary/events/NimboButtonEvent.hpp"
#include "utilities/nimboComponentLibrary/interfaces/INimboComponentLibrary.hpp"

namespace quarklab {

namespace ncl = utilities::nimboComponentLibrary;
using ncl::componentsForGames::events::SplashScreenEvent;
using ncl::events::LoadingBarEvent;
using ncl::events::NimboButtonEvent;

namespace {

// Component interfaces do not expose the display object, so it is reached by a runtime cast. The
// result is null for a null component and for one that is not a display object.
template <class T>
std::shared_ptr<rt::DisplayObject> view(const std::shared_ptr<T>& component) {
    return std::dynamic_pointer_cast<rt::DisplayObject>(component);
}

// A named picture, or an empty holder (and a trace) when it is missing.
std::shared_ptr<rt::DisplayObject> orEmpty(std::shared_ptr<rt::DisplayObject> picture, const std::string& name) {
    // The result is never null, which lets layout and the play and social code name, place and
    // attach the picture without testing it.
    if (picture) return picture;
    trace("the picture " + name + " is missing; its place stays empty");
    return std::make_shared<rt::Sprite>();
}

// Scaled alike in both directions so that it covers the screen, and
// centred on it: nothing is stretched, and what overhangs a screen of
// another shape lies past its edges.
void coverScreen(rt::DisplayObject& o, double width, double height) {
    // A zero size or scale would end in a division by zero below, so such a picture keeps the
    // scale and place it has.
    if (o.width() <= 0 || o.height() <= 0 || o.scaleX() == 0 || o.scaleY() == 0) return;
    // Dividing by the present scale gives the unscaled size, so a second call on the same object
    // ends at the same result. A 1024 by 768 picture on a 1280 by 720 screen has the ratios 1.25
    // and 0.9375; the larger wins, the picture becomes 1280 by 960, and y is (720 - 960) / 2 =
    // -120.
    const double w = o.width() / o.scaleX(), h = o.height() / o.scaleY();
    const double scale = std::max(width / w, height / h);
    o.setScaleX(scale);
    o.setScaleY(scale);
    o.setX((width - w * scale) / 2);
    o.setY((height - h * scale) / 2);
}

} // namespace

// ---- the running game's context

TitleContext makeTitleContext() {
    using Accessor = ServiceUtilityAccessor;
    // The library, the asset object and the device service are taken as they stand now. The SDK,
    // the player data and the dialogue service are looked up again at each call, so those may be
    // set or cleared after the context was made.
    TitleContext c;
    const ScreenFacts screen = currentScreen();
    c.screenWidth = screen.width;
    c.screenHeight = screen.height;
    c.device = screen.device;
    // Without this service the version stays empty and networkAvailable stays unset, which
    // SplashScreen::network takes as online.
    if (auto device = Accessor::DEVICE_DATA_SERVICE) {
        c.version = device->versionNumber();
        c.networkAvailable = [device] { return device->isNetworkAvailable(); };
    }
    c.library = AppReferences::nmbCompLib;
    auto assets = AppReferences::assetObject;
    // Missing assets give a null picture instead of an error; the screens then put an empty holder
    // in its place or trace the gap.
    c.scaledPicture = [assets](const std::string& name, bool bitmapScaling) -> std::shared_ptr<rt::DisplayObject> {
        return assets ? assets->getScaledAsset(name, std::nullopt, true, bitmapScaling).as<rt::DisplayObject>() : nullptr;
    };
    c.scaledClass = [assets](const std::string& asset, const std::string& cls) -> std::shared_ptr<rt::DisplayObject> {
        return assets ? assets->getScaledAsset(asset, cls, true, false).as<rt::DisplayObject>() : nullptr;
    };
    c.picture = [assets](const std::string& name) -> std::shared_ptr<rt::DisplayObject> {
        return assets ? assets->getAsset(name).as<rt::DisplayObject>() : nullptr;
    };
    // A missing SDK or agent counts as not logged in, so layout then offers the connect picture.
    c.socialAgentAuthenticated = [] {
        auto* agent = AppReferences::sdk ? AppReferences::sdk->getSyncManager()->getfbAgent() : nullptr;
        return agent && agent->isFacebookAuthenticated();
    };
    c.sdkAuthenticated = [] { return AppReferences::sdk && AppReferences::sdk->isFacebookAuthenticated(); };
    c.logIntoFB = [](std::function<void(const rt::json::Value&)> reply) {
        if (AppReferences::sdk) AppReferences::sdk->logIntoFB([reply = std::move(reply)](const sdk::Json& r) { reply(r); });
    };
    // The content of the SDK's reply is dropped here: done tells that an answer came, not what it
    // said.
    c.disconnectFB = [](std::function<void()> done) {
        if (AppReferences::sdk) AppReferences::sdk->disconnectFB([done = std::move(done)](const sdk::Json&) { done(); });
    };
    // A missing SDK or agent counts as nothing to replay, so onPlay goes on at once instead of
    // waiting for a callback.
    c.replayPurchases = [](std::function<void()> done) {
        auto* agent = AppReferences::sdk ? AppReferences::sdk->getSyncManager()->getRecoveryAgent() : nullptr;
        return !agent || agent->retreiveDatafromLocal(std::move(done));
    };
    c.popup = [](const std::string& message) {
        namespace dialogue = services::systemDialogueService::interfaces;
        // Without the service the message still reaches the trace, so it is not lost.
        if (!Accessor::SYSTEM_DIALOG_SERVICE) return trace("popup without a dialogue service: " + message);
        dialogue::PopupParameters p;
        p.okText = "OK";
        Accessor::SYSTEM_DIALOG_SERVICE->showPopupMessage(message, "Error",
                                                          dialogue::ISystemDialogueService::POPUP_TYPE_INFORMATIONAL,
                                                          dialogue::ISystemDialogueService::MODAL_APPLICATION, p);
    };
    c.resetPlayerState = [] {
        if (AppReferences::playerLocalData) AppReferences::playerLocalData->resetState();
    };
    // Stays unset without a style service; LoadingBar::onReady tests for that and then leaves the
    // texts as they are.
    if (auto style = Accessor::STYLE_SERVICE)
        c.styleText = [style](rt::TextField& field) {
            if (auto styler = style->textStyler()) styler->formatTextField(&field);
        };
    c.openAreaSelection = [] { ScreenHandler::createAreaSelectionScreen(); };
    c.openInstructions = [] { ScreenHandler::createInstructionScreen(); };
    return c;
}

// The context function is stored and called each time a screen is made, not at installation, so a
// new screen gets the screen size and services of that moment.
void installTitleScreens(ScreenMakers& makers, std::function<TitleContext()> context) {
    if (!makers.title)
        makers.title = [context](const std::string& resolutionSet) {
            return std::make_shared<SplashScreen>(resolutionSet, context());
        };
    if (!makers.loadingBar) makers.loadingBar = [context] { return std::make_shared<LoadingBar>(context()); };
}

// ---- title screen

SplashScreen::SplashScreen(std::string resolutionSet, TitleContext context)
    : resolutionSet_(std::move(resolutionSet)), ctx_(std::move(context)), root_(std::make_shared<rt::Sprite>()) {
    root_->setName("titleScreen");
}

// The life token ends before the components are destroyed, so a listener or a late reply that runs
// from then on finds its watch dead and does not touch this screen.
SplashScreen::~SplashScreen() {
    life_.end();
    if (librarySplash_) librarySplash_->destroy();
    if (play_) play_->destroy();
}

std::shared_ptr<rt::DisplayObject> SplashScreen::display() { return root_; }

// An unset check counts as online, so a context without one does not block connecting and
// disconnecting.
bool SplashScreen::network() const { return !ctx_.networkAvailable || ctx_.networkAvailable(); }

// Shown means being a direct child of the root. The display tree itself is asked, so no separate
// flag can drift away from what is on the screen; a null child is not shown.
bool SplashScreen::shows(const std::shared_ptr<rt::DisplayObject>& child) const {
    return child && child->parent() == root_.get();
}

// Also false before layout, because the play view exists by then but has not been attached to the
// root.
bool SplashScreen::playEnabled() const { return shows(playView_); }

// Read from the picture that sits in the holder. Off devices layout puts neither picture there, so
// the answer stays empty, taps on the holder are ignored and the two changeButton methods do
// nothing.
std::string SplashScreen::socialState() const {
    if (connectImage_ && connectImage_->parent() == social_.get()) return "connect";
    if (disconnectImage_ && disconnectImage_->parent() == social_.get()) return "disconnect";
    return "";
}

// Makes every part first and leaves them unattached, because layout needs the sizes of the play,
// social and instruction pictures and may run inside this call or much later. The play and social
// parts are null until this has run.
void SplashScreen::execute() {
    trace("title screen built");
    // The listeners below capture this, and whoever holds them may outlive the screen. Each one
    // that uses the screen tests this watch before it touches a member.
    const auto alive = life_.watch();
    auto skin = ctx_.scaledClass ? ctx_.scaledClass("button", "playButton2") : nullptr;
    // Both the library and the skin are needed for a real button. Without either, play_ stays
    // null, the view becomes an empty holder and no play listener is attached.
    if (ctx_.library && skin) {
        play_ = ctx_.library->nimboButton();
        play_->setLoadedAsset(skin);
        play_->addButton();
        playView_ = view(play_);
    }
    playView_ = orEmpty(playView_, "button/playButton2");
    playView_->setName("playButton");
    if (play_)
        play_->addEventListener(NimboButtonEvent::MOUSE_UP, rt::Callback::fromFunction([this, alive](rt::Event&) {
                                    if (alive) onPlay();
                                }));
    disabledPlay_ = orEmpty(ctx_.scaledPicture ? ctx_.scaledPicture("DisabledPlayButton", true) : nullptr,
                            "DisabledPlayButton");
    disabledPlay_->setName("disabledPlayButton");
    social_ = std::make_shared<rt::Sprite>();
    social_->setName("socialButton");
    // Taps then land on the holder whichever picture it contains, so one listener serves both
    // states and survives the picture swap.
    social_->setMouseChildren(false);
    social_->addEventListener(rt::MouseEvent::MOUSE_UP, rt::Callback::fromFunction([this, alive](rt::Event&) {
                                  if (!alive || socialState().empty()) return;
                                  // The flag is set together with the picture in showConnect and
                                  // showDisconnect, so a tap does what the visible picture offers.
                                  if (socialReactsAsConnect_) onConnect();
                                  else onDisconnect();
                              }));
    instructions_ = std::make_shared<rt::Sprite>();
    instructions_->setName("instructionsButton");
    instructions_->setButtonMode(true);
    instructions_->setUseHandCursor(true);
    // The holder is placed and listens even without its picture; the trace is then the sign that
    // it has nothing to show.
    if (auto picture = ctx_.scaledPicture ? ctx_.scaledPicture("instructionButton", true) : nullptr)
        instructions_->addChild(picture);
    else
        trace("the picture instructionButton is missing; its place stays empty");
    instructions_->addEventListener(rt::MouseEvent::MOUSE_UP, rt::Callback::fromFunction([this, alive](rt::Event&) {
                                        if (alive && ctx_.openInstructions) ctx_.openInstructions();
                                    }));
    background_ = std::make_shared<rt::Sprite>();
    background_->setName("background");
    // A picture that is not a bitmap is treated like a missing one. The bitmap is wrapped in a new
    // object on the same pixel data, so scaling and attaching it here leaves the asset object's
    // own picture alone.
    if (auto splash = ctx_.picture ? std::dynamic_pointer_cast<rt::Bitmap>(ctx_.picture("splash")) : nullptr) {
        auto bitmap = std::make_shared<rt::Bitmap>(splash->bitmapData(), true);
        coverScreen(*bitmap, ctx_.screenWidth, ctx_.screenHeight);
        background_->addChild(bitmap);
    } else {
        trace("the picture splash is missing; the title has no background");
    }

    if (!ctx_.library) {
        layout();  // nothing to wait for
        return;
    }
    librarySplash_ = ctx_.library->gameSplashScreen();
    if (!librarySplash_) {
        layout();
        return;
    }
    // Ready and load error share this handler. The laidOut_ test lets the first of them win; a
    // second layout would add another version line and set the play button's state again.
    auto onReady = rt::Callback::fromFunction([this, alive](rt::Event&) {
        if (alive && !laidOut_) layout();
    });
    librarySplash_->addEventListener(SplashScreenEvent::READY, onReady);
    // A splash that cannot load will never be ready: the title is laid out
    // all the same.
    librarySplash_->addEventListener(SplashScreenEvent::LOAD_ERROR, onReady);
    // The close button of the library's splash has nothing to close here.
    librarySplash_->addEventListener(SplashScreenEvent::CLOSE_BUTTON_CLICKED,
                                     rt::Callback::fromFunction([](rt::Event&) {}));
    // Loading starts after the listeners are attached, so a ready or error event sent during this
    // call is not missed.
    librarySplash_->loadScreen(background_, false, false);
}

// Places the parts first and attaches them afterwards, from back to front: background, play,
// social, instructions, version line. It expects execute to have made the parts.
void SplashScreen::layout() {
    // From here on enablePlayButton swaps the pictures directly instead of noting the request for
    // later.
    laidOut_ = true;
    const double w = ctx_.screenWidth, h = ctx_.screenHeight;
    playView_->setX(w / 2 - playView_->width() / 2);
    // The factor sets the top edge, not the middle: on a screen 1000 high the button starts at 660
    // on a device and at 680 elsewhere.
    playView_->setY((ctx_.device ? 0.66 : 0.68) * h);
    disabledPlay_->setX(playView_->x());
    disabledPlay_->setY(playView_->y());

    if (ctx_.device) {
        const bool authenticated = ctx_.socialAgentAuthenticated && ctx_.socialAgentAuthenticated();
        // Disconnecting is offered only to a logged-in player who is online. The picture has to be
        // in the holder before the next lines, because the place of the instructions depends on
        // its height.
        if (authenticated && network()) showDisconnect();
        else showConnect();
        // Each button overlaps the one above by 10. With play at 660 and 100 high, social starts
        // at 750; if that is 60 high, instructions start at 800.
        social_->setY(playView_->y() + playView_->height() - 10);
        instructions_->setY(social_->y() + social_->height() - 10);
    } else {
        instructions_->setY(playView_->y() + playView_->height() + 5);
    }
    centreSocial();
    instructions_->setX(w / 2 - instructions_->width() / 2);

    root_->addChild(background_);
    // Play and its disabled picture share one place, so play is left out when the other is already
    // attached.
    if (!shows(disabledPlay_)) root_->addChild(playView_);
    root_->addChild(social_);
    root_->addChild(instructions_);
    // Off devices play waits for the web login. It starts disabled unless enablePlayButton was
    // called before the layout and left its mark.
    if (!ctx_.device && !webPlayEnabledEarly_) disablePlayButton();

    versionLine_ = std::make_shared<rt::TextField>();
    versionLine_->setName("versionLine");
    versionLine_->setSelectable(false);
    versionLine_->setMouseEnabled(false);
    versionLine_->setAutoSize(rt::AutoSize::Left);
    rt::TextFormat format;
    format.font = "Roboto Condensed";
    format.size = 14;
    format.color = 0xFFFFFF;
    versionLine_->setDefaultTextFormat(format);
    // With the resolution set HD and version 1.2 a device shows "HD - v:1.2"; elsewhere the text
    // ends after the dash.
    versionLine_->setText(resolutionSet_ + " - " + (ctx_.device ? "v:" + ctx_.version : std::string()));
    versionLine_->setY(h - 20);
    root_->addChild(versionLine_);
}

void SplashScreen::enablePlayButton() {
    if (!laidOut_) {
        // The web login answered before the layout: play stays enabled.
        webPlayEnabledEarly_ = true;
        return;
    }
    // The index is read before the removal, so the play view takes over the exact depth of the
    // disabled picture. If neither is attached, play goes on top; if play is already there,
    // nothing changes, so repeated calls do no harm to the order.
    if (shows(disabledPlay_)) {
        const int at = root_->getChildIndex(disabledPlay_.get());
        root_->removeChild(disabledPlay_.get());
        root_->addChildAt(playView_, at);
    } else if (!shows(playView_)) {
        root_->addChild(playView_);
    }
}

// Mirror of enablePlayButton. While the play view is off the root it cannot be tapped, which is
// what keeps onPlay and onConnect from being overtaken by a second tap on play.
void SplashScreen::disablePlayButton() {
    if (shows(playView_)) {
        const int at = root_->getChildIndex(playView_.get());
        root_->removeChild(playView_.get());
        root_->addChildAt(disabledPlay_, at);
    } else if (!shows(disabledPlay_)) {
        root_->addChild(disabledPlay_);
    }
}

// Acts only when the opposite picture is showing, so a repeated call or a call off devices has no
// effect. When it does act, it also brings play back.
void SplashScreen::changeButtonToConnect() {
    if (socialState() != "disconnect") return;
    showConnect();
    if (!playEnabled()) enablePlayButton();
}

void SplashScreen::changeButtonToDisconnect() {
    if (socialState() != "connect") return;
    showDisconnect();
    if (!playEnabled()) enablePlayButton();
}

// The picture is fetched on first use and kept for later swaps. The holder is emptied first so
// that it has one picture at a time, and it is centred again because the new picture may have
// another width.
void SplashScreen::showConnect() {
    if (!connectImage_) connectImage_ = orEmpty(ctx_.scaledPicture ? ctx_.scaledPicture("FBConnect", true) : nullptr, "FBConnect");
    social_->removeChildren();
    social_->addChild(connectImage_);
    socialReactsAsConnect_ = true;
    centreSocial();
}

void SplashScreen::showDisconnect() {
    if (!disconnectImage_)
        disconnectImage_ =
            orEmpty(ctx_.scaledPicture ? ctx_.scaledPicture("FBDisconnect", true) : nullptr, "FBDisconnect");
    social_->removeChildren();
    social_->addChild(disconnectImage_);
    socialReactsAsConnect_ = false;
    centreSocial();
}

void SplashScreen::centreSocial() {
    // Centred on the play view, not on the screen: with play at 400 and 200 wide, a social picture
    // 120 wide goes to 440. The play view keeps its place while it is detached, so this also works
    // when play is disabled.
    social_->setX(playView_->x() + (playView_->width() - social_->width()) * 0.5);
}

// Play is disabled before anything else, so the area selection is not requested twice while a
// purchase replay is pending.
void SplashScreen::onPlay() {
    disablePlayButton();
    // Captures a watch and a copy of the callback instead of this, so it needs no member when it
    // runs after a replay.
    auto open = [alive = life_.watch(), go = ctx_.openAreaSelection] {
        if (alive && go) go();
    };
    if (ctx_.device && ctx_.replayPurchases) {
        // True means that nothing was replayed and the callback will not run, so the selection is
        // opened here. On false the replay opens it when done. Opening in both cases would do it
        // twice.
        if (ctx_.replayPurchases(open)) open();
        return;
    }
    open();
}

// Checks in order: network, an existing SDK login, then a new login. The first two end without
// disabling play.
void SplashScreen::onConnect() {
    if (!network()) {
        if (ctx_.popup) ctx_.popup(INTERNET_REQUIRED);
        return;
    }
    // The SDK is already logged in and only the picture lags behind, so it is changed without
    // another login and without resetting the player's state.
    if (ctx_.sdkAuthenticated && ctx_.sdkAuthenticated()) {
        changeButtonToDisconnect();
        return;
    }
    // Play stays off until the login is answered, so a game is not started on player state that a
    // successful login is about to reset.
    disablePlayButton();
    if (!ctx_.logIntoFB) return enablePlayButton();
    ctx_.logIntoFB([this, alive = life_.watch()](const rt::json::Value& reply) {
        if (!alive) return;
        const bool error = !sdk::answerOf(reply).ok();
        // A failure can arrive in two shapes: an answer that is not ok, or a list whose first
        // entry is an object with the id "error", such as [{"id":"error"}]. Both are tested before
        // the login counts as done.
        const bool firstIsError = reply.is_array() && !reply.empty() && reply[0].is_object() &&
                                  reply[0].value("id", rt::json::Value()) == "error";
        if (!error && !firstIsError) {
            changeButtonToDisconnect();
            if (ctx_.resetPlayerState) ctx_.resetPlayerState();
        } else if (ctx_.popup) {
            ctx_.popup(CONNECT_FAILED);
        }
        // Runs for success and failure alike. After a success changeButtonToDisconnect may have
        // enabled play already, and this call then changes nothing.
        enablePlayButton();
    });
}

void SplashScreen::onDisconnect() {
    if (!network()) {
        if (ctx_.popup) ctx_.popup(INTERNET_REQUIRED);
        return;
    }
    disablePlayButton();
    if (!ctx_.disconnectFB) return;
    // The callback carries no result, so any answer turns the button back to connect and gives
    // play back.
    ctx_.disconnectFB([this, alive = life_.watch()] {
        if (!alive) return;
        changeButtonToConnect();
        enablePlayButton();
    });
}

// ---- loading bar

LoadingBar::LoadingBar(TitleContext context) : ctx_(std::move(context)), root_(std::make_shared<rt::Sprite>()) {
    root_->setName("loadingBar");
}

// bar_ is null if the library gave none or if setPercent has already destroyed it, so the bar is
// not destroyed twice.
LoadingBar::~LoadingBar() {
    if (bar_) bar_->destroy();
}

std::shared_ptr<rt::DisplayObject> LoadingBar::display() { return root_; }

void LoadingBar::executeLoadingBar() {
    background_ = ctx_.picture ? ctx_.picture("splash") : nullptr;
    // A picture of the asset object is shared: a bitmap gets a copy on its data.
    if (auto bitmap = std::dynamic_pointer_cast<rt::Bitmap>(background_))
        background_ = std::make_shared<rt::Bitmap>(bitmap->bitmapData(), true);
    if (background_) {
        coverScreen(*background_, ctx_.screenWidth, ctx_.screenHeight);
        root_->addChild(background_);
    } else {
        trace("the picture splash is missing; the loading bar has no background");
    }
    // Without a library or a bar the background alone covers the level, and setPercent still
    // records its values.
    if (!ctx_.library) return;
    bar_ = ctx_.library->nimboLoadingBar();
    if (!bar_) return;
    // Only the first ready notice counts.
    bar_->addEventListener(LoadingBarEvent::LOADING_BAR_READY, rt::Callback::fromFunction([this](rt::Event&) {
                               if (ready_) return;
                               ready_ = true;
                               onReady();
                           }));
    // Loading comes after the listener, so a ready event sent from inside this call reaches
    // onReady.
    bar_->load();
}

// Runs once, on the first ready event: the bar gets its size and place only now and joins the root
// above the background. shown_ leaves its starting value -1 for 0.
void LoadingBar::onReady() {
    bar_->updatePercentage(0, 100);
    shown_ = 0;
    // A bitmap background is not a container and skips this part. It serves a skin with named text
    // fields, and a field that is absent or of another type is passed over.
    if (auto skin = std::dynamic_pointer_cast<rt::DisplayObjectContainer>(background_);
        skin && skin->numChildren() > 0 && ctx_.styleText) {
        if (auto* holder = dynamic_cast<rt::DisplayObjectContainer*>(skin->getChildByName("loading_mc")))
            if (auto* text = dynamic_cast<rt::TextField*>(holder->getChildByName("loading_txt"))) ctx_.styleText(*text);
        if (auto* rights = dynamic_cast<rt::TextField*>(skin->getChildByName("rights_txt"))) {
            rights->setAutoSize(rt::AutoSize::Left);
            ctx_.styleText(*rights);
        }
    }
    // Centred on the screen, as the background is: the library's bar has
    // its origin at its top left.
    const double barWidth = view(bar_) ? view(bar_)->width() : 0;
    // A bar 400 wide on a screen of 1000 by 800 goes to x 300 and y 560.
    bar_->setPosition(ctx_.screenWidth / 2 - barWidth / 2, 0.7 * ctx_.screenHeight);
    root_->addChild(view(bar_));
}

// A value that comes before the bar exists is only remembered in shown_. Values above 100 are the
// signal to take everything down, so a caller has to pass 101 or more to end the loading bar.
void LoadingBar::setPercent(int percent) {
    if (percent > 0 && percent < 100) {
        if (bar_) bar_->updatePercentage(percent, 100);
        shown_ = percent;
    } else if (percent > 100) {
        // The parent is compared first, because the background may be missing or already removed
        // by an earlier call.
        if (background_ && background_->parent() == root_.get()) root_->removeChild(background_.get());
        if (bar_) {
            if (auto v = view(bar_); v && v->parent() == root_.get()) root_->removeChild(v.get());
            bar_->destroy();
            // Dropping the pointer makes later calls and the destructor pass over the destroyed
            // bar.
            bar_.reset();
        }
    }
}

} // namespace quarklab
