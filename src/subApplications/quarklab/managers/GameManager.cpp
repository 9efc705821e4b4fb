// The manager's state, its set-up and reset, the board-wide event list and
// the cell lookups. The move cycle's steps are in the GameManager*.cpp
// sources beside this one.

#include "subApplications/quarklab/managers/GameManager.hpp"

#include <algorithm>
#include <map>
#include <string_view>

#include "subApplications/quarklab/data/DataModel.hpp"
#include "subApplications/quarklab/data/LevelConfig.hpp"
#include "subApplications/quarklab/data/LevelInfo.hpp"
#include "subApplications/quarklab/events/GameEvent.hpp"
#include "subApplications/quarklab/managers/AtomMover.hpp"
#include "subApplications/quarklab/managers/AtomSynthesizer.hpp"
#include "subApplications/quarklab/managers/BlittingManager.hpp"
#include "subApplications/quarklab/managers/GameInitializer.hpp"
#include "subApplications/quarklab/managers/GameManagerHelpers.hpp"
#include "subApplications/quarklab/utils/References.hpp"

namespace quarklab {

using namespace gm;

// These statics outlive a level, so init and reset must put back whatever a new level should not
// inherit; a field added here needs a line there too.
std::vector<std::vector<AtomPtr>> GameManager::_atoms;
std::vector<std::vector<std::shared_ptr<Tile>>> GameManager::_tiles;
int GameManager::_totalCols = 0;
int GameManager::_totalRows = 0;
std::vector<AtomList> GameManager::_queuedAtoms;
std::shared_ptr<GameInfo> GameManager::_gameInfo;
// Being a reference, it cannot be pointed elsewhere later: the assignments in init and reset write
// through to References::gameScreen itself.
IGameApplication*& GameManager::_gameScreen = References::gameScreen;
BoosterMode GameManager::boosterMode = BoosterMode::Normal;
SwapDirection GameManager::_swapDirection = SwapDirection::Horizontal;
AtomPtr GameManager::_atom1;
AtomPtr GameManager::_atom2;
AtomList GameManager::_hintAtoms;
std::vector<Tile*> GameManager::_hintTiles;
std::vector<PowerUpKind> GameManager::powerTypes;
int GameManager::bonusCount = 0;
AtomList GameManager::destroyedDropers;
std::unique_ptr<rt::Timer> GameManager::_hintTimer;
std::unique_ptr<rt::Timer> GameManager::_timeoutTimer;
std::unique_ptr<rt::Timer> GameManager::bonusTimer;
std::function<AtomList(AtomList&)> GameManager::processPowerUps;
std::function<bool(int, int)> GameManager::boosterPress;
std::function<void()> GameManager::consumeSwitch;
std::function<void(const std::string&)> GameManager::consumeBooster;
std::function<void(Tile&)> GameManager::tileEffect;
int GameManager::acceptedSwaps = 0;
int GameManager::refusedSwaps = 0;
MovePhase GameManager::phase_ = MovePhase::Ready;

namespace gm {

// Leaves before building any JSON when tracing is off. Empty entries of the list are skipped, so
// the trace can show fewer cells than the entry has slots.
void traceQueue(const char* op, const AtomList& entry) {
    if (!EngineTrace::on()) return;
    rt::json::Value cells = rt::json::Value::array();
    for (const auto& a : entry)
        if (a) cells.push_back({a->col, a->row});
    EngineTrace::emit({{"event", "queue"}, {"op", op}, {"cells", cells}});
}

// The Callback is built on the first call and the same object is returned afterwards, so repeated
// runs of init register an identical listener.
const rt::Callback& hintListener() {
    static const rt::Callback cb = rt::Callback::fromFunction([](rt::Event& e) { GM::glowHint(e); });
    return cb;
}
const rt::Callback& countdownListener() {
    static const rt::Callback cb = rt::Callback::fromFunction([](rt::Event& e) { GM::countdownTime(e); });
    return cb;
}

} // namespace gm

// --- set-up and input ----------------------------------------------------------------

void GameManager::init(IGameApplication* gameScreen) {
    LevelConfig::load();
    _gameScreen = gameScreen;
    _gameInfo = std::make_shared<GameInfo>();
    destroyedDropers.clear();
    // The cells in _tiles are left alone, which is what lets startLevel keep the old ones when
    // newTiles is false.
    _atoms.clear();
    _queuedAtoms.clear();
    _atom1.reset();
    _atom2.reset();
    phase_ = MovePhase::Ready;
    // The timer object is reused from one init to the next; a new one is made on the first call or
    // after reset has freed it.
    if (!_hintTimer) {
        _hintTimer = std::make_unique<rt::Timer>(HINT_DELAY_MS);
    } else {
        _hintTimer->reset();
    }
    _hintTimer->addEventListener(rt::TimerEvent::TIMER, hintListener());
    // The hint clock runs from here on, while the countdown timer below is merely made or rewound
    // and waits for startCountdown.
    _hintTimer->start();
    if (!_timeoutTimer)
        _timeoutTimer = std::make_unique<rt::Timer>(COUNTDOWN_MS);
    else
        _timeoutTimer->reset();
    AtomMover::init();
}

// The order matters: init makes the GameInfo that the last lines write to, and the board totals
// must be right before the piece maker takes them.
void GameManager::startLevel(IGameApplication* gameScreen, bool newTiles) {
    init(gameScreen);
    GameInitializer::generateDropers();
    if (newTiles) GameInitializer::generateTiles();
    AtomSynthesizer::init(_totalCols, _totalRows);
    GameInitializer::generateInitialAtoms();
    const auto& level = DataModel::currentLevelInfo();
    // Seconds win over moves. A level with time 60 and moves 20 gets 60 seconds here and its moves
    // value is not read.
    if (level && level->time > 0)
        _gameInfo->setTimeLeft(level->time);
    else if (level)
        _gameInfo->setMovesLeft(level->moves);
}

void GameManager::startCountdown() {
    const auto& level = DataModel::currentLevelInfo();
    if (level && level->time > 0 && _timeoutTimer) _timeoutTimer->start();
}

void GameManager::setBoosterMode(BoosterMode mode) { boosterMode = mode; }

// The totals keep their values while _tiles becomes empty, so loops that index _tiles by the
// totals must not run afterwards. tileAt checks the real sizes and returns null.
void GameManager::destroyTiles() {
    for (auto& column : _tiles) {
        for (auto& tile : column)
            if (tile) tile->destroy();
        column.clear();
    }
    _tiles.clear();
}

namespace {

// Entries are held by unique_ptr so that a list growing under a running dispatch moves just the
// pointers; the callback being executed stays where it is.
struct Subscription {
    rt::Callback callback;
    bool removed = false;
};
using SubscriptionList = std::vector<std::unique_ptr<Subscription>>;
// The transparent comparator lets dispatchGameEvent look a type up by string_view without building
// a string.
std::map<std::string, SubscriptionList, std::less<>> subscriptions;
// Dispatches under way. While one runs, removed entries stay in their list
// (marked) and lists are released only when the outermost one ends, so that
// the running dispatches can go on by index.
int dispatching = 0;
bool compactPending = false;
// Maps set aside by releaseDispatcher during a dispatch. Moving a map keeps its nodes, so the list
// reference held by the running dispatch stays valid until compact frees it.
std::vector<std::map<std::string, SubscriptionList, std::less<>>> released;

// May run only when no dispatch is under way, since it shifts the indexes and frees the lists that
// a dispatch relies on.
void compact() {
    for (auto& [type, list] : subscriptions)
        list.erase(std::remove_if(list.begin(), list.end(), [](const auto& s) { return s->removed; }), list.end());
    released.clear();
    compactPending = false;
}

} // namespace

// A dispatch under way goes on through its set-aside list, while dispatches started afterwards
// find no listeners until new ones are added.
void GameManager::releaseDispatcher() {
    if (dispatching > 0) {
        released.push_back(std::move(subscriptions));
        // A moved-from map is valid but its content is unspecified, so it is emptied explicitly.
        subscriptions.clear();
    } else {
        subscriptions.clear();
    }
}

// An entry marked as removed does not count as a duplicate. If A of [A, B] is removed and added
// again during a dispatch, the list becomes [A marked, B, A], and the new A waits for the next
// dispatch.
void GameManager::addEventListener(const std::string& type, rt::Callback listener) {
    auto& list = subscriptions[type];
    for (const auto& s : list)
        if (!s->removed && s->callback == listener) return;
    list.push_back(std::make_unique<Subscription>(Subscription{std::move(listener), false}));
}

void GameManager::removeEventListener(const std::string& type, const rt::Callback& listener) {
    auto it = subscriptions.find(type);
    if (it == subscriptions.end()) return;
    auto& list = it->second;
    for (auto s = list.begin(); s != list.end(); ++s)
        if (!(*s)->removed && (*s)->callback == listener) {
            (*s)->removed = true;
            // Erasing now would shift later entries under the running index and skip a listener,
            // so the entry stays, marked, until compact.
            if (dispatching > 0)
                compactPending = true;
            else
                list.erase(s);
            return;
        }
}

// Changes the board model and the pieces' own coordinates together; the two must agree. Both cells
// must exist, as the indexes are not checked.
void GameManager::swapAtoms(int col1, int row1, int col2, int row2) {
    auto& a = _atoms[col1][row1];
    auto& b = _atoms[col2][row2];
    std::swap(a, b);
    // `a` and `b` name the slots, not the pieces. After swapping (2,3) with (2,4), `a` holds the
    // piece that came from (2,4) and it gets row 3. A slot may be empty.
    if (a) {
        a->col = col1;
        a->row = row1;
    }
    if (b) {
        b->col = col2;
        b->row = row2;
    }
}

void GameManager::dispatchGameEvent(const char* type) {
    auto it = subscriptions.find(std::string_view(type));
    if (it == subscriptions.end() || it->second.empty()) return;
    // Listeners added by a listener are called from the next dispatch on.
    SubscriptionList& list = it->second;
    const std::size_t count = list.size();
    GameEvent e(type);
    ++dispatching;
    for (std::size_t i = 0; i < count && i < list.size(); ++i)
        if (Subscription* sub = list[i].get(); !sub->removed) sub->callback(e);
    // A listener may dispatch again: the inner call brings the count from 2 back to 1 and leaves
    // the clean-up to the outer one.
    if (--dispatching == 0 && (compactPending || !released.empty())) compact();
}

void GameManager::dispatch(const char* type) { dispatchGameEvent(type); }

void GameManager::enableTiles(bool on) {
    const bool changed = on != boardInputOn();
    // A running move keeps its phase: the board takes presses again when it
    // has settled.
    if (!moveInProgress()) phase_ = on ? MovePhase::Ready : MovePhase::Locked;
    // Sent on each call, also when a running move keeps its phase or the input state was already
    // the wanted one.
    dispatch(on ? GameEvent::TILE_ENABLE : GameEvent::TILE_DISABLE);
    if (_gameScreen) {
        if (on)
            _gameScreen->enableCloseGameButton();
        else
            _gameScreen->disableCloseGameButton();
    }
    if (changed) trace(on ? "input on" : "input off");
}

// Locks the board as enableTiles(false) does, but leaves the quit button as it is and writes no
// trace.
void GameManager::disableTitles() {
    if (!moveInProgress()) phase_ = MovePhase::Locked;
    dispatch(GameEvent::TILE_DISABLE);
}

void GameManager::cleanUpAtomsInHolder(bool willExitApp) {
    if (_atoms.empty()) return;
    for (auto& column : _atoms)
        for (auto& a : column) {
            if (!a) continue;
            if (auto* parent = a->parent()) parent->removeChild(a.get());
            a->destroy(willExitApp);
            a.reset();
        }
    // Without an exit the columns keep their length with empty slots, so [column][row] indexes
    // stay valid for a refill.
    if (willExitApp) _atoms.clear();
}

const char* GameManager::boosterModeName(BoosterMode mode) {
    switch (mode) {
    case BoosterMode::Swap: return BOOSTER_MODE_SWAP;
    case BoosterMode::Break: return BOOSTER_MODE_BREAK;
    case BoosterMode::Normal: break;
    }
    return BOOSTER_MODE_NORMAL;
}

// A handler set in tileEffect replaces the default effect entirely; the two do not both run.
void GameManager::queueTileEffect(Tile& tile) {
    if (tileEffect)
        tileEffect(tile);
    else
        BlittingManager::addItem(tile);
}

// The mover, the effects and the timers are stopped before the board and the level state they work
// with are let go. The hooks, the swap counters and the listener lists are not cleared by this
// function itself; releaseDispatcher drops the listeners.
void GameManager::reset() {
    AtomMover::reset();
    BlittingManager::reset();
    stopTimers();
    stopBonusTimer();
    _hintTimer.reset();
    _timeoutTimer.reset();
    bonusTimer.reset();
    for (auto& column : _tiles)
        for (auto& t : column)
            if (t) t->destroy();
    _tiles.clear();
    _atoms.clear();
    _queuedAtoms.clear();
    _hintAtoms.clear();
    _hintTiles.clear();
    powerTypes.clear();
    destroyedDropers.clear();
    _atom1.reset();
    _atom2.reset();
    _totalCols = _totalRows = 0;
    _gameInfo.reset();
    _gameScreen = nullptr;
    boosterMode = BoosterMode::Normal;
    phase_ = MovePhase::Ready;
}

} // namespace quarklab
