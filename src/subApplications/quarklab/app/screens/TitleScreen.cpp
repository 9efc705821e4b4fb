/*
 * Shows the title with its play, social and instructions buttons, and turns presses into calls on
 * the TitleContext. execute() builds the parts and waits for the library's splash, when there is
 * one, before layout() places them on root_. Which button is active is read from the display tree:
 * the play button and its disabled picture swap places on root_, and the connect and disconnect
 * pictures swap inside social_. Login, disconnect and purchase replay may answer late, so their
 * callbacks hold a watch on life_ and do nothing once the screen is gone.
 */
#include "subApplications/quarklab/app/screens/TitleScreen.hpp"

#include "SDK2/Managers/SyncManager.hpp"
#include "SDK2/SDK.hpp"
#include "SDK2/transportLayer/communicationAgents/FacebookAgent.hpp"
#include "runtime/display/Bitmap.hpp"
#include "runtime/display/DisplayObject.hpp"
#include "runtime/display/MouseEvent.hpp"
#include "runtime/display/Sprite.hpp"
#include "runtime/display/Stage.hpp"
#include "runtime/text/TextField.hpp"
#include "runtime/text/TextFormat.hpp"
#include "services/assetLoaderService/interfaces/IAssetLoaderObject.hpp"
#include "services/styleService/interfaces/ITextStyler.hpp"
#include "subApplications/quarklab/app/AppTrace.hpp"
#include "subApplications/quarklab/app/ScreenHandler.hpp"
#include "subApplications/quarklab/app/screens/ScreenFacts.hpp"
#include "subApplications/quarklab/utils/References.hpp"
#include "utilities/nimboComponentLibrary/componentsForGames/events/SplashScreenEvent.hpp"
#include "utilities/nimboComponentLibrary/events/NimboButtonEvent.hpp"
#include "utilities/nimboComponentLibrary/interfaces/INimboComponentLibrary.hpp"

namespace quarklab {

namespace ncl = utilities::nimboComponentLibrary;
using ncl::componentsForGames::events::SplashScreenEvent;
using ncl::events::NimboButtonEvent;

namespace {

// The component is reached through its interface, so whether it is also a display object is only
// known at run time; null when it is not, which orEmpty then handles.
template <class T>
std::shared_ptr<rt::DisplayObject> view(const std::shared_ptr<T>& component) {
    return std::dynamic_pointer_cast<rt::DisplayObject>(component);
}

// A named picture, or an empty holder (and a trace) when it is missing.
std::shared_ptr<rt::DisplayObject> orEmpty(std::shared_ptr<rt::DisplayObject> picture, const std::string& name) {
    if (picture) return picture;
    trace("the picture " + name + " is missing; its place stays empty");
    return std::make_shared<rt::Sprite>();
}

} // namespace

// Only the root exists after construction. The buttons and pictures are null until execute() has
// run, so layout and the button changes must come after it.
TitleScreen::TitleScreen(std::string resolutionSet, TitleContext context)
    : resolutionSet_(std::move(resolutionSet)), ctx_(std::move(context)), root_(std::make_shared<rt::Sprite>()) {
    root_->setName("titleScreen");
}

TitleScreen::~TitleScreen() {
    // Ended first, so that an event raised while the components are destroyed, or a reply that
    // comes later, finds its watch dead and does not touch this object.
    life_.end();
    if (librarySplash_) librarySplash_->destroy();
    if (play_) play_->destroy();
}

std::shared_ptr<rt::DisplayObject> TitleScreen::display() { return root_; }

// A context without a network check counts as online.
bool TitleScreen::network() const { return !ctx_.networkAvailable || ctx_.networkAvailable(); }

bool TitleScreen::shows(const std::shared_ptr<rt::DisplayObject>& child) const {
    return child && child->parent() == root_.get();
}

bool TitleScreen::playEnabled() const { return shows(playView_); }

// Derived from which picture stands in social_, so it cannot drift from what is shown. It is empty
// until showConnect or showDisconnect has run; layout() calls them only on a device, so elsewhere
// presses on social_ are ignored.
std::string TitleScreen::socialState() const {
    if (connectImage_ && connectImage_->parent() == social_.get()) return "connect";
    if (disconnectImage_ && disconnectImage_->parent() == social_.get()) return "disconnect";
    return "";
}

void TitleScreen::execute() {
    trace("title screen built");
    const auto alive = life_.watch();
    auto skin = ctx_.scaledClass ? ctx_.scaledClass("button", "playButton2") : nullptr;
    // The button needs both the library and its skin. If either is missing, playView_ becomes an
    // empty holder that can still be placed and swapped but has no press handler.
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
    disabledPlay_ =
        orEmpty(ctx_.scaledPicture ? ctx_.scaledPicture("DisabledPlayButton", true) : nullptr, "DisabledPlayButton");
    disabledPlay_->setName("disabledPlayButton");
    social_ = std::make_shared<rt::Sprite>();
    social_->setName("socialButton");
    // Presses are reported on social_ itself and not on the picture inside it, so the one listener
    // keeps working when the pictures are swapped.
    social_->setMouseChildren(false);
    social_->addEventListener(rt::MouseEvent::MOUSE_UP, rt::Callback::fromFunction([this, alive](rt::Event&) {
                                  if (!alive || socialState().empty()) return;
                                  if (socialReactsAsConnect_)
                                      onConnect();
                                  else
                                      onDisconnect();
                              }));
    instructions_ = std::make_shared<rt::Sprite>();
    instructions_->setName("instructionsButton");
    instructions_->setButtonMode(true);
    instructions_->setUseHandCursor(true);
    if (auto picture = ctx_.scaledPicture ? ctx_.scaledPicture("instructionButton", true) : nullptr)
        instructions_->addChild(picture);
    else
        trace("the picture instructionButton is missing; its place stays empty");
    instructions_->addEventListener(rt::MouseEvent::MOUSE_UP, rt::Callback::fromFunction([this, alive](rt::Event&) {
                                        if (alive && ctx_.openInstructions) ctx_.openInstructions();
                                    }));
    background_ = std::make_shared<rt::Sprite>();
    background_->setName("background");
    if (auto splash = ctx_.picture ? std::dynamic_pointer_cast<rt::Bitmap>(ctx_.picture("splash")) : nullptr) {
        // A new Bitmap over the same pixels is scaled and added, so the object handed out by
        // ctx_.picture keeps its own scale and parent.
        auto bitmap = std::make_shared<rt::Bitmap>(splash->bitmapData(), true);
        coverScreen(*bitmap, ctx_.screenWidth, ctx_.screenHeight);
        background_->addChild(bitmap);
    } else {
        trace("the picture splash is missing; the title has no background");
    }

    if (!ctx_.library) {
        layout(); // nothing to wait for
        return;
    }
    librarySplash_ = ctx_.library->gameSplashScreen();
    if (!librarySplash_) {
        layout();
        return;
    }
    // READY and LOAD_ERROR share this handler, and laidOut_ lets only the first of them through; a
    // second layout would add another version line.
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
    // Called after the listeners are in place, so an event raised during the call itself is not
    // missed.
    librarySplash_->loadScreen(background_, false, false);
}

// Places the parts from top to bottom, each from the one above, then adds them to root_ from back
// to front. On a 768 x 1280 device screen a play button 200 x 100 stands at x = 284, y = 844.8,
// and the social button at y = 934.8, overlapping it by 10.
void TitleScreen::layout() {
    laidOut_ = true;
    const double w = ctx_.screenWidth, h = ctx_.screenHeight;
    playView_->setX(w / 2 - playView_->width() / 2);
    playView_->setY((ctx_.device ? 0.66 : 0.68) * h);
    // Both play pictures share one spot, so swapping them does not make the button jump.
    disabledPlay_->setX(playView_->x());
    disabledPlay_->setY(playView_->y());

    if (ctx_.device) {
        // Disconnect is offered only when logged in and online; otherwise connect is shown. The
        // picture has to be in social_ before the next lines, since the instructions button is
        // placed by social_'s height.
        const bool authenticated = ctx_.socialAgentAuthenticated && ctx_.socialAgentAuthenticated();
        if (authenticated && network())
            showDisconnect();
        else
            showConnect();
        social_->setY(playView_->y() + playView_->height() - 10);
        instructions_->setY(social_->y() + social_->height() - 10);
    } else {
        instructions_->setY(playView_->y() + playView_->height() + 5);
    }
    centreSocial();
    instructions_->setX(w / 2 - instructions_->width() / 2);

    root_->addChild(background_);
    // The disabled picture may already be on root_ from an earlier disablePlayButton(); play is
    // then not added, so that the two do not show together.
    if (!shows(disabledPlay_)) root_->addChild(playView_);
    root_->addChild(social_);
    root_->addChild(instructions_);
    // Off devices play starts disabled and waits for enablePlayButton(), unless that call already
    // came before the layout.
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
    versionLine_->setText(resolutionSet_ + " - " + (ctx_.device ? "v:" + ctx_.version : std::string()));
    versionLine_->setY(h - 20);
    root_->addChild(versionLine_);
}

void TitleScreen::enablePlayButton() {
    if (!laidOut_) {
        // The web login answered before the layout: play stays enabled.
        webPlayEnabledEarly_ = true;
        return;
    }
    if (shows(disabledPlay_)) {
        // The child index is taken before the removal and used again, so the other picture takes
        // the same depth and the buttons over it stay over it.
        const int at = root_->getChildIndex(disabledPlay_.get());
        root_->removeChild(disabledPlay_.get());
        root_->addChildAt(playView_, at);
    } else if (!shows(playView_)) {
        root_->addChild(playView_);
    }
}

void TitleScreen::disablePlayButton() {
    if (shows(playView_)) {
        const int at = root_->getChildIndex(playView_.get());
        root_->removeChild(playView_.get());
        root_->addChildAt(disabledPlay_, at);
    } else if (!shows(disabledPlay_)) {
        root_->addChild(disabledPlay_);
    }
}

// Acts only when the disconnect picture is showing, so repeated calls, and calls where no social
// button is shown, have no effect. A real change also brings play back if it was disabled.
void TitleScreen::changeButtonToConnect() {
    if (socialState() != "disconnect") return;
    showConnect();
    if (!playEnabled()) enablePlayButton();
}

void TitleScreen::changeButtonToDisconnect() {
    if (socialState() != "connect") return;
    showDisconnect();
    if (!playEnabled()) enablePlayButton();
}

void TitleScreen::showConnect() {
    // The picture is fetched on first use and kept, so later switches only move it in and out of
    // social_.
    if (!connectImage_)
        connectImage_ = orEmpty(ctx_.scaledPicture ? ctx_.scaledPicture("FBConnect", true) : nullptr, "FBConnect");
    social_->removeChildren();
    social_->addChild(connectImage_);
    socialReactsAsConnect_ = true;
    centreSocial();
}

void TitleScreen::showDisconnect() {
    if (!disconnectImage_)
        disconnectImage_ =
            orEmpty(ctx_.scaledPicture ? ctx_.scaledPicture("FBDisconnect", true) : nullptr, "FBDisconnect");
    social_->removeChildren();
    social_->addChild(disconnectImage_);
    socialReactsAsConnect_ = false;
    centreSocial();
}

// Run again after each switch, because the two pictures may differ in width. With play at x = 284
// and 200 wide, a social picture 120 wide goes to x = 324.
void TitleScreen::centreSocial() { social_->setX(playView_->x() + (playView_->width() - social_->width()) * 0.5); }

void TitleScreen::onPlay() {
    // Swapped out before anything else, so a second press cannot start the replay or open the next
    // screen again.
    disablePlayButton();
    // Holds copies and a watch instead of `this`, so it can be handed on and run later; if the
    // screen has gone by then, nothing opens.
    auto open = [alive = life_.watch(), go = ctx_.openAreaSelection] {
        if (alive && go) go();
    };
    if (ctx_.device && ctx_.replayPurchases) {
        // True means there was nothing to replay and `open` will not be called for us, so it runs
        // here. On false it is left to the replay, which keeps the next screen from opening before
        // the purchases are restored.
        if (ctx_.replayPurchases(open)) open();
        return;
    }
    open();
}

void TitleScreen::onConnect() {
    if (!network()) {
        if (ctx_.popup) ctx_.popup(INTERNET_REQUIRED);
        return;
    }
    // Already logged in as far as the SDK knows: only the button was behind, so it is switched
    // without a new login or a reset of the player state.
    if (ctx_.sdkAuthenticated && ctx_.sdkAuthenticated()) {
        changeButtonToDisconnect();
        return;
    }
    // Play is held back while the login runs, so the player cannot leave the title before the
    // answer. Without a login function it comes straight back.
    disablePlayButton();
    if (!ctx_.logIntoFB) return enablePlayButton();
    ctx_.logIntoFB([this, alive = life_.watch()](const rt::json::Value& reply) {
        if (!alive) return;
        const bool error = !sdk::answerOf(reply).ok();
        // A failure can also arrive as a list whose first entry has the id "error", such as
        // [{"id":"error"}], so both forms are checked before the reply counts as a login.
        const bool firstIsError = reply.is_array() && !reply.empty() && reply[0].is_object() &&
                                  reply[0].value("id", rt::json::Value()) == "error";
        if (!error && !firstIsError) {
            changeButtonToDisconnect();
            if (ctx_.resetPlayerState) ctx_.resetPlayerState();
        } else if (ctx_.popup) {
            ctx_.popup(CONNECT_FAILED);
        }
        // Needed after a failed login; after a successful one play is normally back already and
        // this changes nothing.
        enablePlayButton();
    });
}

void TitleScreen::onDisconnect() {
    if (!network()) {
        if (ctx_.popup) ctx_.popup(INTERNET_REQUIRED);
        return;
    }
    disablePlayButton();
    if (!ctx_.disconnectFB) return;
    // The callback carries no result, so its running is taken as the end of the login: the connect
    // picture returns and play is enabled again.
    ctx_.disconnectFB([this, alive = life_.watch()] {
        if (!alive) return;
        changeButtonToConnect();
        enablePlayButton();
    });
}

} // namespace quarklab
