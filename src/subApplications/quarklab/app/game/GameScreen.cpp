/*
 * Connects the puzzle engine to what the player sees and presses. The constructor builds the view,
 * the board's layers, the booster buttons and the engine's hooks; starting the game fills the
 * layers from GameManager's tiles and atoms and goes on once the blitting bitmaps are ready.
 * During play the engine's requests for texts, flask counts, comments, sounds and effects are
 * passed on to the view, the comments panel, the host link or the context. Callbacks that may
 * arrive late hold a watch on the screen's life and test it first. Cleanup drops the view, after
 * which calls that need it do nothing.
 */
#include "subApplications/quarklab/app/game/GameScreen.hpp"

#include <algorithm>
#include <cmath>

#include "runtime/display/MouseEvent.hpp"
#include "runtime/platform/Random.hpp"
#include "runtime/text/TextField.hpp"
#include "runtime/text/TextFormat.hpp"
#include "services/hostService/interfaces/IHostService.hpp"
#include "subApplications/quarklab/app/AppReferences.hpp"
#include "subApplications/quarklab/app/AppTrace.hpp"
#include "subApplications/quarklab/app/ScreenHandler.hpp"
#include "subApplications/quarklab/app/comments/CommentsData.hpp"
#include "subApplications/quarklab/app/comments/CommentsPanel.hpp"
#include "subApplications/quarklab/app/game/Boosts.hpp"
#include "subApplications/quarklab/app/game/GameView.hpp"
#include "subApplications/quarklab/app/host/HostLink.hpp"
#include "subApplications/quarklab/constants/Types.hpp"
#include "subApplications/quarklab/data/DataModel.hpp"
#include "subApplications/quarklab/data/GameInfo.hpp"
#include "subApplications/quarklab/data/LevelInfo.hpp"
#include "subApplications/quarklab/data/PlayerInfo.hpp"
#include "subApplications/quarklab/game/Tile.hpp"
#include "subApplications/quarklab/managers/AtomMover.hpp"
#include "subApplications/quarklab/managers/BlittingManager.hpp"
#include "subApplications/quarklab/managers/GameManager.hpp"
#include "subApplications/quarklab/managers/SoundManager.hpp"
#include "subApplications/quarklab/utils/References.hpp"
#include "utilities/gameComponentLibrary/events/MobileBoosterPurchaseEvent.hpp"
#include "utilities/gameComponentLibrary/interfaces/IGameComponentInterfaces.hpp"

namespace quarklab {

namespace {

using PurchaseEvent = utilities::gameComponentLibrary::events::MobileBoosterPurchaseEvent;

// A layer that takes no presses also shuts out its children, so atoms and blockers lying over the
// tiles do not catch clicks meant for the tiles.
std::shared_ptr<rt::Sprite> layer(const char* name, bool takesPresses) {
    auto s = std::make_shared<rt::Sprite>();
    s->setName(name);
    if (!takesPresses) {
        s->setMouseEnabled(false);
        s->setMouseChildren(false);
    }
    return s;
}

// The colour goes into the default format as well as the field, and both before the text, because
// newly set text takes the default format.
void whiteText(rt::TextField& field, const std::string& text) {
    rt::TextFormat format = field.defaultTextFormat();
    format.color = 0xFFFFFF;
    field.setDefaultTextFormat(format);
    field.setTextColor(0xFFFFFF);
    field.setText(text);
}

} // namespace

GameScreen::GameScreen(GameContext context) : ctx_(std::move(context)), root_(std::make_shared<rt::Sprite>()) {
    root_->setName("gameScreen");
    if (ctx_.stopLivesTimer) ctx_.stopLivesTimer();
    view_ = std::make_shared<GameView>(ctx_);

    hub_ = ctx_.purchaseHub ? ctx_.purchaseHub() : nullptr;
    purchaseFailListener_ = rt::Callback(this, &GameScreen::onPurchaseFailed);
    if (hub_) hub_->addEventListener(PurchaseEvent::PURCHASEFAIL, purchaseFailListener_);

    root_->addChild(view_);
    // Remembered before any pause tints the view, so that pause(false) can put it back.
    normalTransform_ = view_->colorTransform();

    const auto& level = DataModel::currentLevelInfo();
    // Without a level the list is empty and the screen shows no booster buttons.
    boosterNames_ = level ? DataModel::inGameProfile(level->inGameBoosts) : std::vector<std::string>{};

    // The engine spends in-game boosters through the player's choices.
    auto& info = DataModel::getPlayerInfo();
    info.hooks.hasBoostButton = [](const std::string& name) { return Boosts::has(name); };
    // The hook holds a copy of the context's consume function and not this screen, so calling it
    // does not depend on the screen still existing.
    info.hooks.consume = [consume = ctx_.consume](std::function<void(const rt::json::Value&)> done,
                                                   const std::string& item) {
        // The engine expects a JSON value while the context's consume reports none, so an empty
        // object is passed. With no consume function the answer is given at once.
        auto answer = [done = std::move(done)] {
            if (done) done(rt::json::Value::object());
        };
        if (consume)
            consume(item, answer);
        else
            answer();
    };
    info.hooks.markBoostsActive = [] { Boosts::markBoostsActive(); };
    // The engine's spending goes through the player info's spend. The first cleanup of this screen
    // takes this function out again.
    GameManager::consumeBooster = [](const std::string& type) { DataModel::getPlayerInfo().spend(type); };

    board_ = layer("board", true);
    tilesHolder_ = layer("tilesHolder", true);
    atomsHolder_ = layer("atomsHolder", false);
    atomsMask_ = layer("atomsMask", false);
    blockersHolder_ = layer("blockersHolder", false);

    showBoosts();

    // The order of adding is the drawing order: tiles at the bottom, then atoms, their mask and
    // the blockers on top.
    board_->addChild(tilesHolder_);
    board_->addChild(atomsHolder_);
    board_->addChild(atomsMask_);
    board_->addChild(blockersHolder_);
    // Atoms show just where the mask has been filled, which startGame does tile by tile.
    atomsHolder_->setMask(atomsMask_);
    root_->addChild(board_);

    // A level with a time limit above 0 shows seconds; any other, and a missing level, shows
    // moves.
    if (level && level->time > 0)
        view_->numbersPanel()->displayTime();
    else
        view_->numbersPanel()->displayMoves();

    // Both listeners must be set before enableCloseGameButton attaches them, and they are kept as
    // members so that the same callbacks can be removed later.
    closeListener_ = rt::Callback::fromFunction([this](rt::Event&) { onCloseButtonClicked(); });
    muteListener_ = rt::Callback::fromFunction([this](rt::Event&) { onMuteButtonClicked(); });
    enableCloseGameButton();

    // The host is asked for only when a host service runs; the game view
    // has no host frame, so the host gets no container.
    host_ = std::make_unique<HostLink>(AppReferences::hostService, nullptr, HostData::fromConfig(Config::get("HostData")));

    commentsPanel_ = std::make_shared<CommentsPanel>([] { ScreenHandler::displayShareScreen(); }, ctx_.comments);
    commentsPanel_->setName("commentsPanel");
    root_->addChild(commentsPanel_);
}

GameScreen::~GameScreen() {
    // Ends the life first, so that watches held by pending popup, purchase and loading callbacks
    // read as dead.
    life_.end();
    if (hub_) hub_->removeEventListener(PurchaseEvent::PURCHASEFAIL, purchaseFailListener_);
    // Cleared just when it still points here, so destroying an old screen does not detach a newer
    // one.
    if (GameManager::_gameScreen == this) GameManager::_gameScreen = nullptr;
}

// ---- building the level

void GameScreen::startGame(bool newTiles) {
    if (cleanedUp_) return;
    // Runs before the layers are filled, because the loops below read the tiles and atoms it
    // leaves in GameManager.
    GameManager::startLevel(this, newTiles);

    atomsHolder_->removeChildren();
    atomsMask_->removeChildren();
    blockersHolder_->removeChildren();
    auto& g = atomsMask_->graphics();
    g.clear();
    const auto& tiles = GameManager::_tiles;
    for (std::size_t c = 0; c < tiles.size(); ++c)
        for (std::size_t r = 0; r < tiles[c].size(); ++r) {
            const auto& tile = tiles[c][r];
            // Grid places without a tile are passed over, and so is an atom at such a place.
            if (!tile) continue;
            tilesHolder_->addChild(tile);
            if (tile->blocker()) blockersHolder_->addChild(tile->blocker());
            // Blank tiles add nothing to the mask, so an atom passing over one is hidden there.
            if (tile->type() != TileKind::Blank) {
                const double w = tile->width(), h = tile->height();
                g.beginFill(0x000000, 1);
                // A tile's x and y are its centre, hence the half sizes. The 2 extra units overlap
                // the next rectangle: a 50 by 50 tile at (100, 100) is covered from 75 to 127 on
                // both axes.
                g.drawRect(tile->x() - w / 2, tile->y() - h / 2, w + 2, h + 2);
                g.endFill();
            }
            // The atom grid is checked on its own, as its size need not match that of the tile
            // grid.
            if (c < GameManager::_atoms.size() && r < GameManager::_atoms[c].size())
                if (const auto& atom = GameManager::_atoms[c][r]) atomsHolder_->addChild(atom);
        }
    started_ = true;

    // Prepared bitmaps let the start go on at once; otherwise the rest of it waits for the
    // callback below.
    if (BlittingManager::isPrepared()) {
        blitCanvas_ = BlittingManager::init();
        blittingBitmapsLoadedContinueStartGame();
    } else {
        const auto alive = life_.watch();
        blitCanvas_ = BlittingManager::prepareBitmaps([this, alive] {
            // The screen may be destroyed or cleaned up while the bitmaps are prepared. `alive` is
            // tested first because cleanedUp_ is a member of the screen.
            if (alive && !cleanedUp_) blittingBitmapsLoadedContinueStartGame();
        });
    }
}

void GameScreen::blittingBitmapsLoadedContinueStartGame() {
    if (blitCanvas_) {
        blitCanvas_->setName("effectCanvas");
        blitCanvas_->setMouseEnabled(false);
        blitCanvas_->setMouseChildren(false);
        // Added last, so effects are drawn over atoms and blockers, and as a child of the board it
        // shares the board's position and scale.
        board_->addChild(blitCanvas_);
    }
    GameManager::startCountdown();
    // A level that brings something new presents it on top; the board
    // takes no input until the popup is closed.
    if (ScreenHandler::makers.featurePreview && (featurePreview_ = ScreenHandler::makers.featurePreview()))
        root_->addChild(featurePreview_->display());
    scaleBoard();
    SoundManager::playBGSound();
    host_->levelStarted();
    // The bonus and the boosters come after the countdown has started and the board is in place,
    // since they change the moves, the time and the atoms of the running level.
    applyFriendsBonus();
    applyPreGameBoosters();
}

void GameScreen::scaleBoard() {
    const auto& tiles = GameManager::_tiles;
    // The first tile serves as the size sample, so without it the board keeps its place and scale.
    if (tiles.empty() || tiles[0].empty() || !tiles[0][0]) return;
    const double buffer = Config::number("TileBuffer");
    const double tileW = Config::number("TileWidth"), tileH = Config::number("TileHeight");
    const double sw = ctx_.screenWidth, sh = ctx_.screenHeight;
    board_->setScaleX(1);
    board_->setScaleY(1);
    if (ctx_.device) {
        const double w = tiles[0][0]->width(), h = tiles[0][0]->height();
        // The board is measured as 9 by 9 cells whatever the grid holds: tiles of 60 with a buffer
        // of 4 make 576.
        const double boardW = (w + buffer) * 9, boardH = (h + buffer) * 9;
        const double panelY = view_->numbersPanel()->y();
        const double byHeight = boardH > 0 ? (sh - panelY * 3) * 0.87 / boardH : 1;
        const double byWidth = boardW > 0 ? sw / boardW : 1;
        // The smaller ratio wins so that both directions fit. For a board of 576 on a 768 by 1024
        // screen with the panel at y = 10, the height allows 994 * 0.87 / 576, about 1.50, and the
        // width 768 / 576, about 1.33, so the scale is 1.33.
        const double scale = std::min(byHeight, byWidth);
        board_->setScaleX(scale);
        board_->setScaleY(scale);
        DataModel::deviceScaleRatio = scale;
        // Half a scaled tile is added because tiles are placed by their centres. On a 768 wide
        // screen, a board 500 wide with TileWidth 40 and scale 1.5 gets x = 134 + 30 = 164. The
        // width is read after scaling, so it must follow the two scale calls.
        board_->setX((sw - board_->width()) * 0.5 + tileW * scale / 2);
        board_->setY(sh * 0.22 + tileH * scale / 2);
    } else {
        board_->setX((sw - board_->width()) * 0.5 + tileW / 2);
        board_->setY(sh * 0.25 + tileH / 2);
    }
}

void GameScreen::applyFriendsBonus() {
    auto& info = DataModel::getPlayerInfo();
    const auto& level = DataModel::currentLevelInfo();
    auto& game = GameManager::_gameInfo;
    // All three are needed: a bonus list, at least one entry in it, and a running game to credit.
    if (!info.preGameBonuses || info.preGameBonuses->empty() || !game) return;
    // The gift is added once however long the list is. With the default settings 20 moves become
    // 22; a level without moves gets 8 seconds instead.
    if (level && level->moves > 0)
        game->setMovesLeft(game->movesLeft() + static_cast<int>(Config::number("BoostData", "BonusMove", 2)));
    else
        game->setTimeLeft(game->timeLeft() + static_cast<int>(Config::number("BoostData", "BonusTime", 8)));
    if (ctx_.useLevelBonus) ctx_.useLevelBonus();
    // Dropping the list keeps a later call from granting the same bonus again.
    info.preGameBonuses.reset();
}

void GameScreen::applyPreGameBoosters() {
    auto& info = DataModel::getPlayerInfo();
    auto& game = GameManager::_gameInfo;
    if (!info.preGameBoosts || !game) return;
    auto use = [this](const std::string& name) {
        // No callback is passed, because the booster's effect has already been applied and nothing
        // waits for the item to be taken.
        if (ctx_.consume) ctx_.consume(name, nullptr);
    };
    for (const auto& name : *info.preGameBoosts) {
        if (name == "Head Start") {
            game->setMovesLeft(game->movesLeft() + static_cast<int>(Config::number("BoostData", "AddMove", 5)));
        } else if (name == "Singular Singularity") {
            const int n = static_cast<int>(Config::number("BoostData", "SingularityCount", 1));
            for (int i = 0; i < n; ++i) GameManager::createRandomPowerUpFromAtom(PowerUpKind::Singularity);
        } else if (name == "Blast Off") {
            const int n = static_cast<int>(Config::number("BoostData", "BlastCount", 3));
            for (int i = 0; i < n; ++i) {
                // The cast cuts off the fraction: a draw of 0.3 gives 1 + 0 and a draw of 0.7
                // gives 1 + 1.
                const int pick = 1 + static_cast<int>(rt::random() * 2);  // 1 or 2; 1 is horizontal
                GameManager::createRandomPowerUpFromAtom(pick == 1 ? PowerUpKind::BlastHorizontal
                                                                   : PowerUpKind::BlastVertical);
            }
        } else if (name == "Bonus Time") {
            game->setTimeLeft(game->timeLeft() + static_cast<int>(Config::number("BoostData", "AddTime", 15)));
        } else {
            // An unknown name skips the spending below, so nothing is taken from the inventory
            // without an effect.
            continue;
        }
        use(name);
    }
}

// ---- boosters

std::vector<std::shared_ptr<Boost>> GameScreen::boosters() const {
    // The buttons come from the shared map in Boosts, in the order of the level's names, and are
    // made there on the first request.
    std::vector<std::shared_ptr<Boost>> out;
    for (const auto& name : boosterNames_) out.push_back(Boosts::getBoostSprite(name, ctx_));
    return out;
}

void GameScreen::showBoosts() {
    if (!view_) return;
    auto dock = view_->numbersPanel()->boosterDock();
    const auto alive = life_.watch();
    int i = 0;
    for (const auto& booster : boosters()) {
        auto slot = dock->getBoosterClip(i++);
        // Runs out when the level names more boosters than the dock has slots; the remaining ones
        // are not placed.
        if (!slot) break;
        // A button is shared between screens and may still sit in an earlier screen's slot.
        // addChild moves it here; a button already in place keeps its fitting.
        if (booster->parent() != slot.get()) {
            slot->addChild(booster);
            // Its picture fitted into the slot's blank picture; the count's
            // badge keeps its size, so that the count stays readable.
            const auto& face = booster->buttonSkin();
            // Scale is put back to 1 before measuring, so an earlier fitting does not distort the
            // width read below.
            face->setScaleX(1);
            face->setScaleY(1);
            // The slot's blank is child 0, and the button just added makes a second child. A face
            // 120 wide in a room of 90 is scaled by 0.75 on both axes; a narrower face is not
            // enlarged.
            const double room = slot->numChildren() > 1 ? slot->getChildAt(0)->width() : 0;
            const double own = face->width();
            if (room > 0 && own > room) {
                face->setScaleX(room / own);
                face->setScaleY(room / own);
            }
        }
        // Set on each call, also for buttons already placed, so that a shared button reports to
        // this screen and not to an earlier one.
        booster->clickCallback = [this, alive](Boost& b, bool on) {
            if (alive) onBoosterClick(b, on);
        };
    }
}

void GameScreen::enableBoosts() {
    for (const auto& booster : boosters()) {
        // An empty booster is not enabled but still listens, so that pressing it can lead to a
        // purchase.
        if (booster->quantity() > 0)
            booster->enable();
        else
            booster->addEL();
    }
}

void GameScreen::disableBoosts() {
    for (const auto& booster : boosters()) {
        booster->disable();
        // disable() leaves the presses connected, so the listener has to be removed separately to
        // silence the button.
        booster->removeEL();
    }
}

void GameScreen::onBoosterClick(Boost& booster, bool on) {
    // Turns off every button, the pressed one too. The state wanted by the press survives in `on`,
    // which the code below goes by.
    Boosts::markBoostsActive();
    const std::string type = booster.type();
    if (booster.quantity() <= 0) {
        // The game stands still while the purchase is open, and each outcome below has to resume
        // it.
        GameManager::pause(true);
        const auto alive = life_.watch();
        auto resume = [alive] {
            if (alive) GameManager::pause(false);
        };
        if (!ctx_.buyConsumable) return resume();
        ctx_.buyConsumable(
            type,
            [alive] {
                // An answer that arrives after this screen is gone must not resume a game that
                // belongs to another screen.
                if (!alive) return;
                Boosts::markBoostsActive();
                GameManager::pause(false);
            },
            resume);
        return;
    }
    if (type == Boost::BOOSTER_TYPE_BREAK || type == Boost::BOOSTER_TYPE_SWAP) {
        if (on) {
            // Sparing the pressed type does not turn it on again after the first call above, hence
            // the turnOn below.
            Boosts::markBoostsActive(type);
            GameManager::setBoosterMode(type == Boost::BOOSTER_TYPE_BREAK ? BoosterMode::Break : BoosterMode::Swap);
            booster.turnOn();
        } else {
            // A second press on a selected booster cancels it: the board returns to normal and
            // nothing is spent here.
            GameManager::setBoosterMode(BoosterMode::Normal);
        }
    } else if (type == Boost::BOOSTER_TYPE_5MOVES || type == Boost::BOOSTER_TYPE_TIME) {
        // Adds the moves or seconds and spends one (through consumeBooster).
        GameManager::pressBooster(type);
    }
}

void GameScreen::onPurchaseFailed(rt::Event&) {
    // The hub can report a failure apart from the purchase callbacks, so the game is resumed from
    // here as well.
    if (!cleanedUp_) GameManager::pause(false);
}

// ---- pause, quit and mute

void GameScreen::pause(bool paused) {
    if (!view_) return;
    // Pausing dims and tints the view and silences the boosters. Resuming places the buttons and
    // sets their callbacks before it enables them.
    if (paused) {
        view_->setAlpha(0.6);
        view_->setColorTransform(pauseBgTransform());
        disableBoosts();
    } else {
        view_->setAlpha(1);
        view_->setColorTransform(normalTransform_);
        showBoosts();
        enableBoosts();
    }
}

// May be called repeatedly: the two flags keep each listener from being added twice, while the
// mute picture is refreshed on every call.
void GameScreen::enableCloseGameButton() {
    if (!view_) return;
    if (!closeListening_) {
        view_->closeButton()->addEventListener(rt::MouseEvent::CLICK, closeListener_);
        closeListening_ = true;
        view_->closeButton()->setAlpha(1);
    }
    view_->updateMuteButton(getConsumable("mute"));
    if (!muteListening_) {
        view_->muteButton()->addEventListener(rt::MouseEvent::CLICK, muteListener_);
        muteListening_ = true;
    }
}

// Affects the close button alone; the mute button keeps listening until cleanup. A hidden button
// becomes visible when the listener is next attached.
void GameScreen::disableCloseGameButton(bool hide) {
    if (!view_) return;
    if (closeListening_) {
        view_->closeButton()->removeEventListener(rt::MouseEvent::CLICK, closeListener_);
        closeListening_ = false;
    }
    if (hide) view_->closeButton()->setAlpha(0);
}

void GameScreen::onCloseButtonClicked() {
    if (!closeListening_) return;
    const std::string message = Config::text("CloseGameMessage", "");
    const std::string title = Config::text("CloseGameTitle", "");
    // Quitting needs a configured message, a title and a way to ask; if one is missing, the press
    // does nothing.
    if (message.empty() || title.empty() || !ctx_.question) return;
    const auto alive = life_.watch();
    ctx_.question(message, title, [this, alive] {
        // The popup can be answered after the screen has ended or been cleaned up, and then the
        // answer is ignored.
        if (alive && !cleanedUp_) onCloseGameYes(true);
    });
}

void GameScreen::onCloseGameYes(bool goToLevelSelect) {
    if (cleanedUp_) return;
    if (hub_) hub_->toggleInGame();
    if (ctx_.closePopups) ctx_.closePopups();
    // Input, timers, sounds and animations are stopped before the screen changes, and cleanup
    // comes last because it drops the view and the tiles.
    disableCloseGameButton();
    GameManager::stopTimers();
    GameManager::stopBonusTimer();
    disableBoosts();
    SoundManager::stopBGSound();
    BlittingManager::stopAndClear(true);
    AtomMover::stopAnimating();
    if (goToLevelSelect) ScreenHandler::gotoLevelSelectScreen();
    // False means that the application goes on, so BlittingManager::cleanUp is not called.
    cleanup(false);
}

void GameScreen::onMuteButtonClicked() {
    int value = getConsumable("mute");
    // Flips 0 to 1 and 1 to 0 and saves the result. Any other stored value is left alone and
    // passed to the button as it is.
    if (value == 0 || value == 1) {
        value = 1 - value;
        if (ctx_.setConsumable) ctx_.setConsumable("mute", value, true);
    }
    SoundManager::stopAllSounds();
    if (view_) view_->updateMuteButton(value);
}

// ---- life

void GameScreen::destroyCommentPanel() {
    if (commentsPanel_) commentsPanel_->destroy();
}

void GameScreen::showEndLevelComment(int areaId, bool won) {
    if (commentsPanel_) commentsPanel_->showEndLevelComment(areaId, won);
}

void GameScreen::hibernate() {
    // Cleans the view as for an exit but keeps the pointer, unlike cleanup, which also releases
    // it.
    if (view_) view_->cleanup(true);
}

// Can be called more than once. The view goes on the first call, and cleanedUp_ guards the shared
// engine state, so repeating it on an old screen does not destroy the tiles or the booster
// function of a newer one.
void GameScreen::cleanup(bool appWillExit) {
    if (featurePreview_) {
        // The popup may have left the display list already, so it is removed just when the root is
        // still its parent.
        if (auto shown = featurePreview_->display(); shown && root_ && shown->parent() == root_.get()) root_->removeChild(shown.get());
        featurePreview_.reset();
    }
    if (hub_) hub_->removeEventListener(PurchaseEvent::PURCHASEFAIL, purchaseFailListener_);
    if (view_) {
        // The button listeners must be removed while the view still exists, so this comes before
        // the reset below.
        disableCloseGameButton();
        if (muteListening_) view_->muteButton()->removeEventListener(rt::MouseEvent::CLICK, muteListener_);
        muteListening_ = false;
        view_->cleanup(appWillExit);
        view_.reset();
    }
    if (!cleanedUp_) GameManager::destroyTiles();
    // Inner layers are emptied before the board and the root that hold them.
    for (const auto& l : {atomsHolder_, atomsMask_, blockersHolder_, tilesHolder_, board_, root_})
        if (l) l->removeChildren();
    if (atomsMask_) atomsMask_->graphics().clear();
    if (appWillExit) BlittingManager::cleanUp();
    if (commentsPanel_) commentsPanel_->destroy();
    host_->cleanup();
    if (!cleanedUp_ && GameManager::consumeBooster) GameManager::consumeBooster = nullptr;
    // Set at the end because the guards above must still see the old value during the first call.
    cleanedUp_ = true;
}

// ---- what the engine asks of the game

std::shared_ptr<rt::BitmapData> GameScreen::getScaledAsset(const std::string& name) {
    // A null result covers both a context without pictures and a missing picture.
    return ctx_.scaledPicture ? ctx_.scaledPicture(name, true) : nullptr;
}

std::shared_ptr<rt::BitmapData> GameScreen::getAsset(const std::string& name) {
    return ctx_.picture ? ctx_.picture(name) : nullptr;
}

bool GameScreen::toggleFlaskVisibility(int counter, bool visible) {
    // False when the view is already gone; otherwise the panel's own answer.
    return view_ && view_->numbersPanel()->toggleFlaskVisibility(counter, visible);
}

bool GameScreen::setFlaskQuantity(int counter, int quantity, int maximum) {
    return view_ && view_->numbersPanel()->setFlaskQuantity(counter, quantity, maximum);
}

void GameScreen::setScoreText(const std::string& text) {
    // The engine may still report after cleanup, and then the text is dropped.
    if (view_) whiteText(*view_->numbersPanel()->scoreTxt(), text);
}

void GameScreen::setMovesOrTimeText(const std::string& text) {
    if (view_) whiteText(*view_->numbersPanel()->movesTxt(), text);
}

void GameScreen::setPointsBarPosition(int score) {
    if (view_) view_->setPointsBarPosition(score);
}

void GameScreen::doHostSequence(const std::string& name, int priority) { host_->doHostSequence(name, priority); }

void GameScreen::showInGameComment(int areaId, const std::string& commentType) {
    if (commentsPanel_) commentsPanel_->showInGameComment(areaId, commentType);
}

void GameScreen::onUneventfulMove() { CommentsData::onUneventfulMove(); }

void GameScreen::createWinLoseScreen(const std::vector<WinLoseConditionData>& conditions, int stars) {
    ScreenHandler::createWinLoseScreen(conditions, stars);
}

void GameScreen::disablePurchasing() {
    if (hub_) hub_->disablePurchasing();
}

void GameScreen::loadEffectAssets(const std::string& mapPath, int viewId, EffectAssetsLoaded done) {
    if (ctx_.loadEffectAssets)
        ctx_.loadEffectAssets(mapPath, viewId, std::move(done));
    else
        done(rt::Error{"no effect assets in this game"});
}

std::shared_ptr<rt::Sound> GameScreen::getSound(const std::string& soundId) {
    return ctx_.sound ? ctx_.sound(soundId) : nullptr;
}

int GameScreen::getConsumable(const std::string& itemName) {
    return ctx_.getConsumable ? ctx_.getConsumable(itemName) : 0;
}

void installGameScreen(ScreenMakers& makers, std::function<GameContext()> context) {
    // A maker installed earlier stays in force, which lets a caller put in its own screen first.
    if (!makers.gameScreen)
        makers.gameScreen = [context]() -> std::shared_ptr<IGameScreen> {
            trace("game screen built");
            // The context is made anew for each screen, so every game starts with the current
            // screen size and services.
            return std::make_shared<GameScreen>(context());
        };
}

} // namespace quarklab
