/*
 * Plays the board's effect animations by drawing sprite-sheet sets onto one shared canvas, driven
 * by a single timer. prepareBitmaps starts the load, and onGroupHandled takes the first outcome,
 * be it a group, an error or the timeout, then builds the sets and the timer. After that addItem
 * and addTriggeredAnimation put items into a set and wake the timer, which stops again once no set
 * has items. The attempt number ties each answer to its preparation, so late answers are released
 * instead of used. cleanUp undoes it all, and a new prepareBitmaps is needed before effects play
 * again.
 */
#include "subApplications/quarklab/managers/BlittingManager.hpp"

#include <algorithm>

#include "base/DebugOutput.hpp"
#include "subApplications/quarklab/constants/AssetName.hpp"
#include "subApplications/quarklab/constants/BlitType.hpp"
#include "subApplications/quarklab/constants/Types.hpp"
#include "subApplications/quarklab/game/Tile.hpp"
#include "subApplications/quarklab/interaces/IGameApplication.hpp"
#include "subApplications/quarklab/managers/GameManager.hpp"
#include "subApplications/quarklab/transport/TriggeredBlit.hpp"
#include "subApplications/quarklab/utils/References.hpp"

namespace quarklab {

std::shared_ptr<rt::Sprite> BlittingManager::_blitCanvass;
std::unique_ptr<rt::Timer> BlittingManager::_blitTimer;
std::shared_ptr<IEffectAssets> BlittingManager::_assetLoaderObject;
// True from the start of a preparation, so also while the load is still pending.
bool BlittingManager::_isPrepared = false;
// Tells whether drawLoop is registered on the current _blitTimer; it has to be cleared whenever
// that timer is replaced.
bool BlittingManager::_listening = false;
std::shared_ptr<rt::BitmapData> BlittingManager::_staticBlastHor;
std::shared_ptr<rt::BitmapData> BlittingManager::_staticBlastVer;
std::shared_ptr<rt::BitmapData> BlittingManager::_staticUnstable;
std::vector<std::unique_ptr<BlitData>> BlittingManager::_sets;
std::function<void()> BlittingManager::_bitmapsPreparedCallback;
int BlittingManager::_attempt = 0;
rt::EventLoop::TimerId BlittingManager::_timeout = 0;

namespace {

// The loop that holds the pending timeout, with a watch on its life, so that cancelTimeout does
// not touch a loop that is already gone.
rt::EventLoop* g_timeoutLoop = nullptr;
rt::LifeToken::Watch g_timeoutLoopLife;

void cancelTimeout(rt::EventLoop::TimerId& id) {
    if (id && g_timeoutLoop && g_timeoutLoopLife.alive()) g_timeoutLoop->cancel(id);
    id = 0;
    g_timeoutLoop = nullptr;
}

void report(const std::string& line) { base::debugOutput("[BlittingManager] " + line); }

// One static callback, so that stopAndClear removes the very listener that attach added.
const rt::Callback& drawLoop() {
    static const rt::Callback cb = rt::Callback::fromFunction([](rt::Event& e) { BlittingManager::onBlitTimer(e); });
    return cb;
}

struct SetInfo {
    const char* kind;
    const char* sheet;
    const char* desc;
    // Key of the set's frame delay in the BlitData configuration section.
    const char* delayKey;
};

// The sets in drawing order.
constexpr SetInfo SETS[] = {
    {BlitType::DESTROY_FORCE_CAGE_1, AssetName::DESTROY_FORCE_CAGE_SHEET, AssetName::DESTROY_FORCE_CAGE_1_DESCRIPTION,
     "DelayDestroyForceCage1"},
    {BlitType::DESTROY_FORCE_CAGE_2, AssetName::DESTROY_FORCE_CAGE_SHEET, AssetName::DESTROY_FORCE_CAGE_2_DESCRIPTION,
     "DelayDestroyForceCage2"},
    {BlitType::DESTROY_SMOKE, AssetName::DESTROY_SMOKE_SHEET, AssetName::DESTROY_SMOKE_DESCRIPTION, "DelayDestroySmoke"},
    {BlitType::TRIGGER_BLAST_HORIZONTAL, AssetName::TRIGGER_BLAST_HORIZONTAL_SHEET,
     AssetName::TRIGGER_BLAST_HORIZONTAL_DESCRIPTION, "DelayTriggerBlastH"},
    {BlitType::TRIGGER_BLAST_VERTICAL, AssetName::TRIGGER_BLAST_VERTICAL_SHEET,
     AssetName::TRIGGER_BLAST_VERTICAL_DESCRIPTION, "DelayTriggerBlastV"},
    {BlitType::TRIGGER_SINGULARITY, AssetName::TRIGGER_SINGULARITY_SHEET, AssetName::TRIGGER_SINGULARITY_DESCRIPTION,
     "DelayTriggerSingularity"},
    {BlitType::TRIGGER_UNSTABLE, AssetName::TRIGGER_UNSTABLE_SHEET, AssetName::TRIGGER_UNSTABLE_DESCRIPTION,
     "DelayTriggerUnstable"},
    {BlitType::TRIGGER_COMBO_BLAST_UNSTABLE, AssetName::TRIGGER_COMBO_BLAST_UNSTABLE_SHEET,
     AssetName::TRIGGER_COMBO_BLAST_UNSTABLE_DESCRIPTION, "DelayTriggerComboBlastUnstable"},
    {BlitType::TRIGGER_COMBO_SINGULARITY_SINGULARITY, AssetName::TRIGGER_COMBO_SINGULARITY_SINGULARITY_SHEET,
     AssetName::TRIGGER_COMBO_SINGULARITY_SINGULARITY_DESCRIPTION, "DelayTriggerComboSingularitySingularity"},
    {BlitType::TRIGGER_COMBO_UNSTABLE_UNSTABLE, AssetName::TRIGGER_COMBO_UNSTABLE_UNSTABLE_SHEET,
     AssetName::TRIGGER_COMBO_UNSTABLE_UNSTABLE_DESCRIPTION, "DelayTriggerComboUnstableUnstable"},
};

const SetInfo* infoOf(const std::string& kind) {
    for (const auto& s : SETS)
        if (kind == s.kind) return &s;
    return nullptr;
}

// The flag keeps the listener from being added twice, which could draw the sets twice per tick.
void attach(rt::Timer& timer, bool& listening) {
    if (listening) return;
    timer.addEventListener(rt::TimerEvent::TIMER, drawLoop());
    listening = true;
}

} // namespace

int BlittingManager::delayOf(const char* key) { return static_cast<int>(Config::number("BlitData", key, 40)); }

// Returns nullptr for an unknown kind and for every kind while no sets are built.
BlitData* BlittingManager::set(const std::string& kind) {
    for (auto& s : _sets)
        if (s->type() == kind) return s.get();
    return nullptr;
}

bool BlittingManager::anyItem() {
    return std::any_of(_sets.begin(), _sets.end(), [](const auto& s) { return s->itemCount() > 0; });
}

// Returns the canvas at once, still without effects. The continuation runs later from
// onGroupHandled, after success and failure alike, so a level start can wait for it without
// hanging. A newer preparation replaces a continuation that has not run yet, and cleanUp drops it.
std::shared_ptr<rt::Sprite> BlittingManager::prepareBitmaps(std::function<void()> continuation) {
    _bitmapsPreparedCallback = std::move(continuation);
    const int attempt = ++_attempt;
    if (!_blitCanvass) {
        _blitCanvass = std::make_shared<rt::Sprite>();
        _blitCanvass->setCacheAsBitmap(true);
    }
    // Set before the load is requested, because onGroupHandled throws away answers while this is
    // false.
    _isPrepared = true;
    auto* game = GameManager::_gameScreen;
    auto& loop = rt::EventLoop::current();
    cancelTimeout(_timeout);
    g_timeoutLoop = &loop;
    g_timeoutLoopLife = loop.watch();
    const auto waitMs = static_cast<std::int64_t>(Config::number("BlitData", "LoadTimeout", DEFAULT_LOAD_TIMEOUT_MS));
    _timeout = loop.callLater(waitMs, [attempt] {
        // The timer has fired, so its id is cleared first and onGroupHandled finds nothing left to
        // cancel.
        _timeout = 0;
        g_timeoutLoop = nullptr;
        onGroupHandled(rt::Error{"no answer in time"}, attempt);
    });
    if (!game) {
        // Posted rather than called, so the caller has the canvas before the continuation runs.
        loop.post([attempt] { onGroupHandled(rt::Error{"no game to load them from"}, attempt); });
        return _blitCanvass;
    }
    game->loadEffectAssets(ASSET_MAP, Config::integer("ApplicationViewId"),
                           [attempt](EffectAssetsAnswer answer) { onGroupHandled(std::move(answer), attempt); });
    return _blitCanvass;
}

void BlittingManager::onGroupHandled(EffectAssetsAnswer answer, int attempt) {
    std::shared_ptr<IEffectAssets> assets = answer ? answer.value() : nullptr;
    // If attempt 3 times out, _attempt moves on to 4, and a group that arrives later with number 3
    // ends here.
    if (attempt != _attempt || !_isPrepared) {
        // An answer to a preparation that was cleaned up or timed out.
        if (assets) assets->release();
        return;
    }
    ++_attempt;  // later answers to this preparation are dropped
    cancelTimeout(_timeout);
    // Taken out before it is called, so it runs at most once and may itself start a new
    // preparation.
    auto continuation = std::exchange(_bitmapsPreparedCallback, nullptr);
    // An existing timer means the sets are already built, so a second answer, even a failed one,
    // changes nothing.
    if (_blitTimer) {
        // Prepared again while ready: the group in use stays.
        if (assets) assets->release();
        if (continuation) continuation();
        return;
    }
    if (!assets) {
        const std::string why = answer ? "the loader gave no group" : answer.error().describe();
        report("The effect sheets did not load (" + why + "); the level plays without effects.");
        // The next level start tries again.
        _isPrepared = false;
        if (continuation) continuation();
        return;
    }
    _assetLoaderObject = std::move(assets);
    if (auto* game = GameManager::_gameScreen) {
        _staticBlastHor = game->getAsset("PUStaticEffectBlastH");
        _staticBlastVer = game->getAsset("PUStaticEffectBlastV");
        _staticUnstable = game->getAsset("PUStaticEffectBlastUnstable");
    }
    _sets.clear();
    // The sets get a plain pointer to the canvas, so they must be cleared before the canvas is
    // released, as cleanUp does.
    for (const auto& s : SETS)
        _sets.push_back(std::make_unique<BlitData>(s.kind, _blitCanvass.get(), s.sheet, s.desc, _assetLoaderObject));
    // The timer is only created here; it starts with the first item.
    _blitTimer = std::make_unique<rt::Timer>(Config::number("BlitData", "MainSpeed", 10));
    _listening = false;
    attach(*_blitTimer, _listening);
    if (continuation) continuation();
    init();
}

std::shared_ptr<rt::Sprite> BlittingManager::init() {
    // Does nothing while the listener is attached. After stopAndClear(true) it attaches again and
    // empties the sets, so effects left from before do not resume; reStart keeps them.
    if (_blitTimer && !_listening) {
        attach(*_blitTimer, _listening);
        for (auto& s : _sets) s->removeAllItems();
    }
    return _blitCanvass;
}

void BlittingManager::startTimerIfNeeded() {
    if (_blitTimer && !_blitTimer->running() && anyItem()) _blitTimer->start();
}

void BlittingManager::addItem(Tile& tile) {
    if (!ready() || !tile.blocker()) return;
    const BlockerKind type = tile.blocker()->type();
    // Blockers of other kinds have no effect sheet and are left out.
    const char* kind = type == BlockerKind::ForceCage1   ? BlitType::DESTROY_FORCE_CAGE_1
                       : type == BlockerKind::ForceCage2 ? BlitType::DESTROY_FORCE_CAGE_2
                       : isSmoke(type)                   ? BlitType::DESTROY_SMOKE
                                                         : nullptr;
    if (!kind) return;
    BlitData* s = set(kind);
    if (!s) return;
    // The set keeps the cell alive only as long as the board does.
    std::shared_ptr<IBlitable> item;
    // The set wants a shared_ptr but only a reference is at hand. If the board holds this very
    // tile, the pointer shares the board's ownership; otherwise the tile's own weak_from_this is
    // tried. A tile with no shared owner plays nothing, since nothing could vouch for its
    // lifetime.
    if (tile.col >= 0 && tile.row >= 0 && tile.col < static_cast<int>(GameManager::_tiles.size()) &&
        tile.row < static_cast<int>(GameManager::_tiles[tile.col].size()) &&
        GameManager::_tiles[tile.col][tile.row].get() == &tile)
        item = std::shared_ptr<IBlitable>(GameManager::_tiles[tile.col][tile.row], &tile);
    else if (auto owner = tile.weak_from_this().lock())
        item = std::shared_ptr<IBlitable>(owner, &tile);
    if (!item) return;
    tile.setDelay(delayOf(infoOf(kind)->delayKey));
    s->addItem(item);
    startTimerIfNeeded();
}

void BlittingManager::addTriggeredAnimation(const std::string& kind, int col, int row) {
    if (!ready()) return;
    const SetInfo* info = infoOf(kind);
    BlitData* s = info ? set(kind) : nullptr;
    if (!s) return;
    // Each call makes its own item, so the effect depends on no tile at that cell.
    auto blit = std::make_shared<TriggeredBlit>(col, row);
    blit->setDelay(delayOf(info->delayKey));
    s->addItem(blit);
    startTimerIfNeeded();
}

// The argument is not used: only the sets' item counts decide, so a set has to drop its item
// before calling this for the timer to stop here.
void BlittingManager::removeItem(const void*) {
    if (_blitTimer && _blitTimer->running() && !anyItem()) {
        _blitTimer->stop();
        if (_blitCanvass) _blitCanvass->removeChildren();
    }
}

// Gives nullptr for the other kinds, and for these as well until a load has succeeded and after
// cleanUp.
std::shared_ptr<rt::BitmapData> BlittingManager::getStaticGraphic(PowerUpKind powerType) {
    switch (powerType) {
    case PowerUpKind::BlastHorizontal: return _staticBlastHor;
    case PowerUpKind::BlastVertical: return _staticBlastVer;
    case PowerUpKind::Unstable:
    case PowerUpKind::ConvertUnstableUnstable:
    case PowerUpKind::ConvertUnstableSingularity: return _staticUnstable;
    default: return nullptr;
    }
}

void BlittingManager::onBlitTimer(rt::Event&) {
    // Also catches sets that ran empty without a removeItem call, so the timer does not keep
    // ticking over an empty canvas.
    if (!anyItem()) {
        if (_blitTimer && _blitTimer->running()) {
            _blitTimer->stop();
            if (_blitCanvass) _blitCanvass->removeChildren();
        }
        return;
    }
    // Limits the work of one tick: once the displayFrames results add up to 3, the remaining sets
    // wait. With results 1, 0 and 2 the third set is the last one drawn. Every tick starts again
    // at the first set, so the order of SETS is also the order of priority.
    int cut = 0;
    for (auto& s : _sets) {
        cut += s->displayFrames();
        if (cut >= 3) break;
    }
}

// Items stay in their sets. With false the listener stays too, so the next added item starts the
// timer again; after true, reStart or init has to attach it before anything is drawn.
void BlittingManager::stopAndClear(bool stopListening) {
    if (_blitTimer) {
        _blitTimer->stop();
        if (stopListening && _listening) {
            _blitTimer->removeEventListener(rt::TimerEvent::TIMER, drawLoop());
            _listening = false;
        }
    }
    if (_blitCanvass) _blitCanvass->removeChildren();
}

void BlittingManager::reStart() {
    if (!_blitTimer) return;
    attach(*_blitTimer, _listening);
    startTimerIfNeeded();
}

// The order matters: the listener is removed while the timer still exists, and the sets give up
// their bitmaps before the asset group they were built from is released. After a failed load
// _isPrepared is already false, so this returns early and the canvas stays for the next
// preparation.
void BlittingManager::cleanUp() {
    if (!_isPrepared) return;
    stopAndClear(true);
    _isPrepared = false;
    ++_attempt;  // a load still under way is dropped when it answers
    cancelTimeout(_timeout);
    _bitmapsPreparedCallback = nullptr;
    for (auto& s : _sets) s->disposeBitmaps();
    _sets.clear();
    _blitTimer.reset();
    _listening = false;
    if (_assetLoaderObject) _assetLoaderObject->release();
    _assetLoaderObject.reset();
    _staticBlastHor.reset();
    _staticBlastVer.reset();
    _staticUnstable.reset();
    if (_blitCanvass && _blitCanvass->parent()) _blitCanvass->parent()->removeChild(_blitCanvass.get());
    _blitCanvass.reset();
}

// Repeats the clearing because cleanUp returns early when nothing is prepared, which would leave
// the canvas behind.
void BlittingManager::reset() {
    cleanUp();
    cancelTimeout(_timeout);
    _sets.clear();
    _blitTimer.reset();
    _listening = false;
    _isPrepared = false;
    _bitmapsPreparedCallback = nullptr;
    _blitCanvass.reset();
    _assetLoaderObject.reset();
    _staticBlastHor.reset();
    _staticBlastVer.reset();
    _staticUnstable.reset();
    ++_attempt;
}

} // namespace quarklab
