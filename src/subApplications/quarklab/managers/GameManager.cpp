#include "subApplications/quarklab/managers/GameManager.hpp"

#include <algorithm>
#include <map>
#include <cmath>

#include "runtime/platform/Random.hpp"
#include "subApplications/quarklab/constants/AssetName.hpp"
#include "subApplications/quarklab/constants/Types.hpp"
#include "subApplications/quarklab/data/DataModel.hpp"
#include "subApplications/quarklab/data/LevelInfo.hpp"
#include "subApplications/quarklab/events/GameEvent.hpp"
#include "subApplications/quarklab/interaces/IGameApplication.hpp"
#include "subApplications/quarklab/managers/AtomMover.hpp"
#include "subApplications/quarklab/managers/AtomSynthesizer.hpp"
#include "subApplications/quarklab/managers/BlittingManager.hpp"
#include "subApplications/quarklab/managers/GameInitializer.hpp"
#include "subApplications/quarklab/managers/ScoreManager.hpp"
#include "subApplications/quarklab/managers/SoundManager.hpp"
#include "subApplications/quarklab/managers/TileManager.hpp"
#include "subApplications/quarklab/utils/EngineTrace.hpp"
#include "subApplications/quarklab/utils/References.hpp"

namespace quarklab {

using GM = GameManager;

std::vector<std::vector<AtomPtr>> GameManager::_atoms;
std::vector<std::vector<std::shared_ptr<Tile>>> GameManager::_tiles;
int GameManager::_totalCols = 0;
int GameManager::_totalRows = 0;
std::vector<AtomList> GameManager::_queuedAtoms;
std::shared_ptr<GameInfo> GameManager::_gameInfo;
IGameApplication* GameManager::_gameScreen = nullptr;
std::unique_ptr<rt::EventDispatcher> GameManager::_dispatcher;
std::string GameManager::boosterMode = GameManager::BOOSTER_MODE_NORMAL;
std::string GameManager::_swapDirection;
AtomPtr GameManager::_atom1;
AtomPtr GameManager::_atom2;
AtomList GameManager::_hintAtoms;
std::vector<Tile*> GameManager::_hintTiles;
std::vector<int> GameManager::powerTypes;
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
bool GameManager::boardInputOn_ = true;
bool GameManager::moveInProgress_ = false;

namespace {

double columnPitch() { return Config::number("TileWidth") + Config::number("TileBuffer"); }
double rowPitch() { return Config::number("TileHeight") + Config::number("TileBuffer"); }

void trace(const char* state) {
    if (EngineTrace::on()) EngineTrace::emit({{"event", "state"}, {"state", state}});
}

void hostSequence(const char* key) {
    const auto& host = Config::get("HostData");
    if (!GM::_gameScreen || !host.is_object() || !host.contains(key)) return;
    GM::_gameScreen->doHostSequence(host[key].value("name", std::string()), host[key].value("priority", 0));
}

PowerUp* asPowerUp(const AtomPtr& a) { return a ? dynamic_cast<PowerUp*>(a.get()) : nullptr; }

void traceQueue(const char* op, const AtomList& entry) {
    if (!EngineTrace::on()) return;
    rt::json::Value cells = rt::json::Value::array();
    for (const auto& a : entry)
        if (a) cells.push_back({a->col, a->row});
    EngineTrace::emit({{"event", "queue"}, {"op", op}, {"cells", cells}});
}

bool isBlast(int kind) { return kind == PowerUpType::BLAST_HORIZONTAL || kind == PowerUpType::BLAST_VERTICAL; }

int kindCost(int kind) {
    if (kind == PowerUpType::UNSTABLE) return 3;
    if (kind == PowerUpType::SINGULARITY) return 5;
    return 1;
}

bool blocked(const Atom& a) {
    const Tile* t = GM::tileAt(a.col, a.row);
    return t && t->blocker();
}

void removeFrom(AtomList& list, const AtomPtr& a) {
    auto it = std::find(list.begin(), list.end(), a);
    if (it != list.end()) list.erase(it);
}

bool contains(const AtomList& list, const AtomPtr& a) { return std::find(list.begin(), list.end(), a) != list.end(); }

bool isColourKind(int type) {
    const auto& level = DataModel::currentLevelInfo();
    return level && level->isColour(type);
}

// The walk of one direction from (col, row): ready pieces of the kind that
// do not carry the mark of this direction; each is marked.
AtomList walk(int col, int row, int kind, int dCol, int dRow) {
    AtomList out;
    int c = col + dCol, r = row + dRow;
    while (c >= 0 && r >= 0 && c < GM::_totalCols && r < GM::_totalRows) {
        const AtomPtr& a = GM::_atoms[c][r];
        if (!a || !a->ready() || a->type() != kind) break;
        bool& mark = dCol == 0 ? a->groupedVertical : a->groupedHorizontal;
        if (mark) break;
        mark = true;
        out.push_back(a);
        c += dCol;
        r += dRow;
    }
    return out;
}

std::vector<Group> groupsFromAtom(const AtomPtr& p) {
    std::vector<Group> out;
    const int size = Config::integer("SizeGroupStandard", 3);
    const int t = p->type();
    for (int dir = 0; dir < 2; ++dir) {
        const bool horizontal = dir == 0;
        if (horizontal ? p->groupedHorizontal : p->groupedVertical) continue;
        AtomList line = walk(p->col, p->row, t, horizontal ? -1 : 0, horizontal ? 0 : -1);
        AtomList after = walk(p->col, p->row, t, horizontal ? 1 : 0, horizontal ? 0 : 1);
        line.insert(line.end(), after.begin(), after.end());
        line.push_back(p);
        if (static_cast<int>(line.size()) >= size && isColourKind(t)) {
            out.push_back(std::make_shared<AtomList>(std::move(line)));
        } else {
            for (auto& a : line) (horizontal ? a->groupedHorizontal : a->groupedVertical) = false;
        }
    }
    return out;
}

struct Secondary {
    AtomPtr atom;
    int kind;
};

int indexOfSecondaryPowerUp(const std::vector<Secondary>& entries, const AtomPtr& a) {
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].atom == a) return static_cast<int>(i);
    return -1;
}

const rt::Callback& hintListener() {
    static const rt::Callback cb = rt::Callback::fromFunction([](rt::Event& e) { GM::glowHint(e); });
    return cb;
}
const rt::Callback& countdownListener() {
    static const rt::Callback cb = rt::Callback::fromFunction([](rt::Event& e) { GM::countdownTime(e); });
    return cb;
}

} // namespace

// --- set-up and input ----------------------------------------------------------------

void GameManager::init(IGameApplication* gameScreen) {
    _gameScreen = gameScreen;
    _gameInfo = std::make_shared<GameInfo>();
    destroyedDropers.clear();
    _atoms.clear();
    _queuedAtoms.clear();
    _atom1.reset();
    _atom2.reset();
    if (!_dispatcher) _dispatcher = std::make_unique<rt::EventDispatcher>();
    boardInputOn_ = true;
    moveInProgress_ = false;
    if (!_hintTimer) {
        _hintTimer = std::make_unique<rt::Timer>(HINT_DELAY_MS);
    } else {
        _hintTimer->reset();
    }
    _hintTimer->addEventListener(rt::TimerEvent::TIMER, hintListener());
    _hintTimer->start();
    if (!_timeoutTimer)
        _timeoutTimer = std::make_unique<rt::Timer>(COUNTDOWN_MS);
    else
        _timeoutTimer->reset();
    AtomMover::init([](AtomList& atoms, const std::string& kind) { onSwapComplete(atoms, kind); },
                    [](AtomList& atoms) { onDestroyComplete(atoms); },
                    [](AtomList& atoms) { onFallComplete(atoms); });
}

namespace {

struct Subscription {
    rt::Callback callback;
    bool removed = false;
};
std::map<std::string, std::vector<std::shared_ptr<Subscription>>> subscriptions;

} // namespace

void GameManager::releaseDispatcher() {
    subscriptions.clear();
    _dispatcher.reset();
}

void GameManager::addEventListener(const std::string& type, rt::Callback listener) {
    if (!_dispatcher) _dispatcher = std::make_unique<rt::EventDispatcher>();
    auto& list = subscriptions[type];
    for (const auto& s : list)
        if (s->callback == listener) return;
    list.push_back(std::make_shared<Subscription>(Subscription{std::move(listener), false}));
}

void GameManager::removeEventListener(const std::string& type, const rt::Callback& listener) {
    auto it = subscriptions.find(type);
    if (it == subscriptions.end()) return;
    auto& list = it->second;
    for (auto s = list.begin(); s != list.end(); ++s)
        if ((*s)->callback == listener) {
            (*s)->removed = true;
            list.erase(s);
            return;
        }
}

void GameManager::swapAtoms(int col1, int row1, int col2, int row2) {
    auto& a = _atoms[col1][row1];
    auto& b = _atoms[col2][row2];
    std::swap(a, b);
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
    auto it = subscriptions.find(type);
    if (it == subscriptions.end() || it->second.empty()) return;
    const auto snapshot = it->second;
    GameEvent e(type);
    for (const auto& s : snapshot)
        if (!s->removed) s->callback(e);
}

void GameManager::dispatch(const char* type) { dispatchGameEvent(type); }

void GameManager::enableTiles(bool on) {
    const bool changed = on != boardInputOn_;
    boardInputOn_ = on;
    dispatch(on ? GameEvent::TILE_ENABLE : GameEvent::TILE_DISABLE);
    if (_gameScreen) {
        if (on)
            _gameScreen->enableCloseGameButton();
        else
            _gameScreen->disableCloseGameButton();
    }
    if (changed) trace(on ? "input on" : "input off");
}

void GameManager::disableTitles() {
    boardInputOn_ = false;
    dispatch(GameEvent::TILE_DISABLE);
}

void GameManager::onTilePress(int col, int row) {
    if (!boardInputOn_) return;
    Tile* t = tileAt(col, row);
    Atom* a = atomAt(col, row);
    if (!t) return;
    if (!a && !(t->blocker() && BlockerType::isSmoke(t->blocker()->type()))) return;
    if (boosterPress ? boosterPress(col, row) : checkBreakBooster(col, row)) return;
    if (t->blocker() || !a) return;
    if (_atom1)
        if (Tile* prev = tileAt(_atom1->col, _atom1->row)) prev->setAlpha(1);
    _atom1 = _atoms[col][row];
    t->setAlpha(0.5);
}

void GameManager::useBooster(const std::string& type) {
    SoundManager::playSound("boostUsed");
    boosterMode = BOOSTER_MODE_NORMAL;
    if (EngineTrace::on()) EngineTrace::emit({{"event", "booster"}, {"type", type}});
    if (consumeBooster) consumeBooster(type);
}

bool GameManager::pressBooster(const std::string& type) {
    if (type == "Switch") {
        boosterMode = boosterMode == BOOSTER_MODE_SWAP ? BOOSTER_MODE_NORMAL : BOOSTER_MODE_SWAP;
    } else if (type == "Atom Smasher") {
        boosterMode = boosterMode == BOOSTER_MODE_BREAK ? BOOSTER_MODE_NORMAL : BOOSTER_MODE_BREAK;
    } else if (type == "Add Moves") {
        if (_gameInfo)
            _gameInfo->setMovesLeft(_gameInfo->movesLeft() +
                                    static_cast<int>(Config::number("BoostData", "InGameMove", 5)));
        useBooster(type);
    } else if (type == "15 Seconds") {
        if (_gameInfo)
            _gameInfo->setTimeLeft(_gameInfo->timeLeft() +
                                   static_cast<int>(Config::number("BoostData", "InGameTime", 15)));
        useBooster(type);
    } else {
        return false;
    }
    return true;
}

bool GameManager::checkBreakBooster(int col, int row) {
    if (boosterMode != BOOSTER_MODE_BREAK) return false;
    Tile* t = tileAt(col, row);
    if (!t) return false;
    const AtomPtr a = _atoms[col][row];
    if (const auto b = t->blocker()) {
        const int kind = b->type();
        if (BlockerType::isForceCage(kind)) {
            if (a) TileManager::processForceCages(*a);
        } else if (BlockerType::isSmoke(kind)) {
            TileManager::processSmoke(t);
            if (const auto left = t->blocker()) left->isSetOnThisDestroy = false;
        }
        // Slime is not touched; the booster is spent all the same.
        useBooster("Atom Smasher");
        AtomList falls = createNewAtoms();
        if (falls.empty()) {
            enableTiles(true);
        } else {
            enableTiles(false);
            startBatch(AtomMoveType::TYPE_FALL, std::move(falls));
        }
        return true;
    }
    if (!a) return false;
    const auto& level = DataModel::currentLevelInfo();
    auto* p = asPowerUp(a);
    if (p && p->powerType() == PowerUpType::SINGULARITY) {
        useBooster("Atom Smasher");
        enableTiles(false);
        p->triggered = true;
        AtomMover::animatePowerUp(*p);
        return true;
    }
    if (!p && !(level && level->isColour(a->type()))) return false;  // a flask: an ordinary press
    useBooster("Atom Smasher");
    enableTiles(false);
    startBatch(AtomMoveType::TYPE_DESTROY, AtomList{a});
    return true;
}

void GameManager::onTileUp(int col, int row) {
    if (!boardInputOn_) return;
    Tile* t = tileAt(col, row);
    if (t && t->blocker()) return;
    if (_atom1)
        if (Tile* prev = tileAt(_atom1->col, _atom1->row)) prev->setAlpha(1);
    _atom1.reset();
}

void GameManager::onTileOver(int col, int row) {
    if (!boardInputOn_ || !_atom1) return;
    Tile* t = tileAt(col, row);
    if (!t || !atomAt(col, row) || t->blocker()) return;
    const int dc = std::abs(col - _atom1->col), dr = std::abs(row - _atom1->row);
    if (dc + dr != 1) return;
    if (Tile* prev = tileAt(_atom1->col, _atom1->row)) prev->setAlpha(1);
    _atom2 = _atoms[col][row];
    SoundManager::playSound(AssetName::SFX_SELECT_ATOM);
    _swapDirection = _atom1->col == _atom2->col ? SWAP_DIRECTION_VERTICAL : SWAP_DIRECTION_HORIZONTAL;
    enableTiles(false);
    startBatch(AtomMoveType::TYPE_SWAP, AtomList{_atom1, _atom2});
}

// --- the move cycle -------------------------------------------------------------------

void GameManager::startBatch(const std::string& kind, AtomList atoms) {
    moveInProgress_ = true;
    AtomMover::animateAtoms(kind, std::move(atoms));
}

void GameManager::onSwapComplete(AtomList&, const std::string& kind) {
    if (!_atom1 || !_atom2) return;
    const int c1 = _atom1->col, r1 = _atom1->row, c2 = _atom2->col, r2 = _atom2->row;
    swapAtoms(c1, r1, c2, r2);
    if (kind == AtomMoveType::TYPE_SWAP) {
        if (checkDestroy(AtomList{_atom1, _atom2})) {
            ++acceptedSwaps;
            deductMove();
            return;
        }
        if (boosterMode == BOOSTER_MODE_SWAP) {
            // A free swap: the pieces stay swapped, no move is taken.
            if (contains(_hintAtoms, _atom1) || contains(_hintAtoms, _atom2)) {
                clearHint();
                restartHintTimer();
            }
            _atom1.reset();
            _atom2.reset();
            useBooster("Switch");
            moveInProgress_ = false;
            if (!GameInitializer::hasMoves()) {
                hostSequence("SequenceShuffle");
                shuffle();
            }
            enableTiles(true);
            return;
        }
        ++refusedSwaps;
        startBatch(AtomMoveType::TYPE_UNSWAP, AtomList{_atom1, _atom2});
        return;
    }
    SoundManager::playSound(AssetName::SFX_NO_MATCH);
    _atom1.reset();
    _atom2.reset();
    moveInProgress_ = false;
    enableTiles(true);
}

void GameManager::onDestroyComplete(AtomList& atoms) {
    const int cleaned = TileManager::processDestroyedAtoms(atoms);
    const auto& host = Config::get("HostData");
    if (host.is_object() && host.contains("RadiationRemoveCountForSequence") &&
        cleaned >= host["RadiationRemoveCountForSequence"].get<double>())
        hostSequence("SequenceRadiationRemoval");
    dispatch(GameEvent::BLOCKER_SMOKE_RESET);
    AtomList stayed;
    for (const auto& a : atoms)
        if (a->col >= 0 && a->col < _totalCols && a->row >= 0 && a->row < _totalRows && _atoms[a->col][a->row] == a)
            stayed.push_back(a);
    ScoreManager::incrementMultiplier();
    if (checkDestroy(stayed)) return;
    while (!_queuedAtoms.empty()) {
        AtomList entry = std::move(_queuedAtoms.back());
        _queuedAtoms.pop_back();
        traceQueue("take", entry);
        for (auto& a : entry)
            if (auto* p = asPowerUp(a)) p->queued = false;
        // An entry with nothing in it starts nothing: the next entry, or the
        // refill, carries the move on.
        if (entry.empty()) continue;
        enableTiles(false);
        startBatch(AtomMoveType::TYPE_DESTROY, std::move(entry));
        return;
    }
    AtomList falls = createNewAtoms();
    if (!falls.empty()) {
        startBatch(AtomMoveType::TYPE_FALL, std::move(falls));
        return;
    }
    if (AtomMover::isCascadingDone()) settle();
}

void GameManager::onFallComplete(AtomList& landed) {
    clearHint();
    if (checkDestroy(landed)) return;
    AtomList falls = createNewAtoms();
    if (!falls.empty()) {
        startBatch(AtomMoveType::TYPE_FALL, std::move(falls));
        return;
    }
    if (!AtomMover::isCascadingDone()) return;
    settle();
}

void GameManager::resumeIfIdle() {
    if (!moveInProgress_ || !AtomMover::isCascadingDone()) return;
    AtomList falls = createNewAtoms();
    if (!falls.empty()) {
        startBatch(AtomMoveType::TYPE_FALL, std::move(falls));
        return;
    }
    settle();
}

void GameManager::settle() {
    moveInProgress_ = false;
    if (!_gameInfo) return;
    const bool over = _gameInfo->evaluate(false);
    if (!over) {
        if (!GameInitializer::hasMoves()) {
            hostSequence("SequenceShuffle");
            shuffle();
        } else {
            restartHintTimer();
        }
        AtomSynthesizer::updateActiveAtomCount(_atoms);
        enableTiles(true);
        if (_gameScreen) _gameScreen->onUneventfulMove();
        return;
    }
    if (_gameInfo->bonusMode()) {
        if (!blowExistingPowerUps(false) && powerTypes.empty() && AtomMover::isCascadingDone())
            _gameInfo->evaluate(true);
    }
}

std::vector<Group> GameManager::getGroupsFromAtoms(const AtomList& list) {
    std::vector<Group> out;
    for (const auto& p : list) {
        if (!p) continue;
        auto g = groupsFromAtom(p);
        out.insert(out.end(), g.begin(), g.end());
    }
    return out;
}

bool GameManager::checkDestroy(AtomList list) {
    const bool swapCheck = list.size() == 2 && _atom1 && _atom2 && list[0] == _atom1 && list[1] == _atom2;
    if (swapCheck) ScoreManager::resetMultiplier();
    // Read before the pair rule writes the combined role into the pair.
    const bool bothSingularities = swapCheck && _atom1->powerType() == PowerUpType::SINGULARITY &&
                                   _atom2->powerType() == PowerUpType::SINGULARITY;
    AtomList destroyAtoms = processPowerUps ? processPowerUps(list)
                            : ScoreManager::cascadeMultiplier() == 1 ? PowerUp::processPowerUps(list)
                                                                     : AtomList{};
    if (bothSingularities) return true;
    const bool comboWillTrigger = !destroyAtoms.empty();
    const std::vector<Group> groups = getGroupsFromAtoms(list);

    AtomList flasks = getDropersToBlast();
    if (!flasks.empty() && (!swapCheck || boosterMode == BOOSTER_MODE_SWAP)) {
        if (boosterMode == BOOSTER_MODE_SWAP && groups.empty()) {
            if (consumeSwitch)
                consumeSwitch();
            else
                useBooster("Switch");
        }
        for (auto& f : flasks)
            if (!contains(destroyAtoms, f)) destroyAtoms.push_back(f);
    }
    if (destroyAtoms.empty() && groups.empty()) return false;

    int powerUp1Type = 0, powerUp2Type = 0;
    std::vector<Secondary> secondaryPowerUps;
    const int sizeBlast = Config::integer("SizeGroupBlast", 4);
    const int sizeSingularity = Config::integer("SizeGroupSingularity", 5);

    if (!comboWillTrigger) {
        for (const auto& run : groups) {
            const int length = static_cast<int>(run->size());
            ScoreManager::setFormationScore(length);
            // Power-up placement.
            int kind = 0;
            if (length == sizeBlast)
                kind = -1;  // a blast, direction decided below
            else if (length >= sizeSingularity)
                kind = PowerUpType::SINGULARITY;
            if (kind != 0) {
                auto place = [&](const AtomPtr& a, int& pending, int k) {
                    if (auto* p = asPowerUp(a))
                        p->secondaryType = k;
                    else
                        pending = k;
                };
                const int swapKind = kind == -1 ? (_swapDirection == SWAP_DIRECTION_HORIZONTAL
                                                       ? PowerUpType::BLAST_HORIZONTAL
                                                       : PowerUpType::BLAST_VERTICAL)
                                                : kind;
                if (_atom1 && contains(*run, _atom1)) {
                    place(_atom1, powerUp1Type, swapKind);
                } else if (_atom2 && contains(*run, _atom2)) {
                    place(_atom2, powerUp2Type, swapKind);
                } else {
                    for (const auto& m : *run) {
                        if (blocked(*m)) continue;
                        const int k = kind == -1 ? (rt::random() > 0.5 ? PowerUpType::BLAST_HORIZONTAL
                                                                       : PowerUpType::BLAST_VERTICAL)
                                                 : kind;
                        if (auto* p = asPowerUp(m)) {
                            p->secondaryType = k;
                        } else {
                            const int at = indexOfSecondaryPowerUp(secondaryPowerUps, m);
                            if (at >= 0)
                                secondaryPowerUps[at].kind = k;
                            else
                                secondaryPowerUps.push_back({m, k});
                        }
                        break;
                    }
                }
            }
            for (const auto& m : *run) {
                if (!contains(destroyAtoms, m)) {
                    m->destroyType = DestroyType::MATCH;
                    destroyAtoms.push_back(m);
                    m->addGroup(run);
                    continue;
                }
                // Crossing rules.
                auto cross = [&](int& pending) {
                    if (pending == PowerUpType::SINGULARITY) return;
                    if (isBlast(pending))
                        ScoreManager::setFormationDeductionScore(sizeBlast);
                    else
                        ScoreManager::setFormationDeductionScore(
                            m->groups().empty() ? length : static_cast<int>(m->groups().front()->size()));
                    ScoreManager::setFormationDeductionScore(length);
                    ScoreManager::setUnstableFormationScore();
                    pending = PowerUpType::UNSTABLE;
                };
                if (m == _atom1) {
                    cross(powerUp1Type);
                } else if (m == _atom2) {
                    cross(powerUp2Type);
                } else {
                    const int at = indexOfSecondaryPowerUp(secondaryPowerUps, m);
                    if (at < 0) {
                        if (!blocked(*m)) {
                            secondaryPowerUps.push_back({m, PowerUpType::UNSTABLE});
                            ScoreManager::setUnstableFormationScore();
                        }
                    } else if (secondaryPowerUps[at].kind != PowerUpType::SINGULARITY) {
                        secondaryPowerUps[at].kind = PowerUpType::UNSTABLE;
                        ScoreManager::setUnstableFormationScore();
                    }
                }
            }
        }
    } else {
        // Runs suppressed by a combination keep no direction marks.
        for (const auto& run : groups)
            for (const auto& m : *run) m->groupedHorizontal = m->groupedVertical = false;
    }

    bool anyPowerUp = false;
    for (const auto& a : destroyAtoms) anyPowerUp = anyPowerUp || a->isPowerUp();
    if (ScoreManager::cascadeMultiplier() == 1 && powerUp1Type == 0 && powerUp2Type == 0 &&
        secondaryPowerUps.empty() && !anyPowerUp && !comboWillTrigger)
        SoundManager::playSound(AssetName::SFX_CASCADE_1);

    auto becomePowerUp = [&](const AtomPtr& a, int kind) {
        removeFrom(destroyAtoms, a);
        TileManager::processSmokesOrthogonal(*a);
        TileManager::processTileRadiation(*a);
        placePowerUp(a, kind);
    };
    if (_atom1 && powerUp1Type != 0 && !_atom1->isPowerUp()) becomePowerUp(_atom1, powerUp1Type);
    if (_atom2 && powerUp2Type != 0 && !_atom2->isPowerUp()) becomePowerUp(_atom2, powerUp2Type);

    if (!secondaryPowerUps.empty()) {
        std::stable_sort(secondaryPowerUps.begin(), secondaryPowerUps.end(),
                         [](const Secondary& a, const Secondary& b) { return a.kind < b.kind; });
        for (std::size_t i = 0; i < secondaryPowerUps.size();) {
            Secondary e = secondaryPowerUps[i];
            const bool singularity = e.kind == PowerUpType::SINGULARITY;
            if (!(isBlast(e.kind) || singularity) || e.atom->groups().empty()) {
                ++i;
                continue;
            }
            int conflict = -1;
            for (const auto& m : *e.atom->groups().front()) {
                if (m == e.atom) continue;
                const int at = indexOfSecondaryPowerUp(secondaryPowerUps, m);
                if (at >= 0 && secondaryPowerUps[at].kind == PowerUpType::UNSTABLE) {
                    conflict = at;
                    break;
                }
            }
            if (conflict < 0) {
                ++i;
                continue;
            }
            if (singularity) {
                // The unstable becomes the singularity: its score is taken
                // back and a singularity formation is given on top of the
                // run's own formation score.
                secondaryPowerUps[conflict].kind = PowerUpType::SINGULARITY;
                ScoreManager::setUnstableDeductionScore();
                ScoreManager::setFormationScore(sizeSingularity);
            } else {
                ScoreManager::setFormationDeductionScore(sizeBlast);
            }
            e.atom->groupedHorizontal = e.atom->groupedVertical = false;
            e.atom->destroyType.clear();
            secondaryPowerUps.erase(secondaryPowerUps.begin() + static_cast<std::ptrdiff_t>(i));
        }
        for (const auto& e : secondaryPowerUps)
            if (!e.atom->isPowerUp()) becomePowerUp(e.atom, e.kind);
    }

    enableTiles(false);
    startBatch(AtomMoveType::TYPE_DESTROY, std::move(destroyAtoms));
    _atom1.reset();
    _atom2.reset();
    return true;
}

void GameManager::createRandomPowerUpFromAtom(int kind) {
    AtomList candidates;
    for (int c = 0; c < _totalCols; ++c)
        for (int r = 0; r < _totalRows; ++r) {
            const AtomPtr& a = _atoms[c][r];
            if (a && a->ready() && !a->isPowerUp() && !TileManager::isForceCage(c, r)) candidates.push_back(a);
        }
    if (candidates.empty()) return;
    const auto at = static_cast<std::size_t>(std::floor(rt::random() * static_cast<double>(candidates.size())));
    placePowerUp(candidates[std::min(at, candidates.size() - 1)], kind);
}

std::shared_ptr<PowerUp> GameManager::placePowerUp(const AtomPtr& replaced, int kind) {
    // The caller may pass the board's own slot, which the power-up takes.
    const AtomPtr atom = replaced;
    auto p = AtomSynthesizer::createPowerUpFromAtom(*atom, kind);
    _atoms[atom->col][atom->row] = p;
    if (_gameScreen)
        if (auto* holder = _gameScreen->atomsHolder()) holder->addChild(p);
    if (auto* parent = atom->parent()) parent->removeChild(atom.get());
    atom->destroy();
    if (EngineTrace::on()) EngineTrace::emit({{"event", "powerUp"}, {"kind", kind}, {"cell", {p->col, p->row}}});
    return p;
}

void GameManager::queueAtEnd(AtomList entry) {
    traceQueue("end", entry);
    _queuedAtoms.push_back(std::move(entry));
}

void GameManager::queueAtFront(AtomList entry) {
    traceQueue("front", entry);
    _queuedAtoms.insert(_queuedAtoms.begin(), std::move(entry));
}

// --- refill and flasks -------------------------------------------------------------------

namespace {

bool isBlank(int col, int row) {
    const Tile* t = GM::tileAt(col, row);
    return !t || t->type() == TileType::BLANK;
}

bool dropAtomSideway(int col, int r, int steps, int n, AtomList& falls) {
    if (n < 0 || n >= GM::_totalCols) return false;
    const int target = r + steps;
    for (int row = r; row < target && row < GM::_totalRows; ++row) {
        const Tile* t = GM::tileAt(n, row);
        const AtomPtr& a = GM::_atoms[n][row];
        const Tile* below = GM::tileAt(n, row + 1);
        if (!t || t->type() == TileType::BLANK || t->blocker() || !a || (below && below->blocker())) continue;
        if (!a->ready()) return false;
        AtomPtr piece = a;
        GM::_atoms[n][row].reset();
        GM::_atoms[col][target] = piece;
        piece->col = col;
        piece->row = target;
        piece->fallXStart = piece->x();
        piece->fallYStart = piece->y();
        piece->fallXEnd = col * columnPitch();
        piece->fallYEnd = target * rowPitch();
        piece->setReady(false);
        falls.push_back(piece);
        return true;
    }
    return false;
}

} // namespace

AtomList GameManager::createNewAtoms() {
    AtomList falls;
    const double cw = columnPitch(), rh = rowPitch();
    for (int col = 0; col < _totalCols; ++col) {
        int blanks = 0, gaps = 0, steps = 0;
        for (int row = _totalRows - 1; row >= 0; --row) {
            const Tile* t = tileAt(col, row);
            if (!t) continue;
            if (t->type() == TileType::BLANK) ++blanks;
            if (t->type() != TileType::BLANK && t->blocker()) {
                if (steps > 0) {
                    while (steps > 0 && isBlank(col, row + steps)) --steps;
                    if (steps == 0) continue;
                    if (!dropAtomSideway(col, row, steps, col - 1, falls)) dropAtomSideway(col, row, steps, col + 1, falls);
                }
                blanks = gaps = steps = 0;
                continue;
            }
            AtomPtr& a = _atoms[col][row];
            if (!a) {
                ++gaps;
                ++steps;
                continue;
            }
            if (steps > 0) {
                while (steps > 0 && isBlank(col, row + steps)) --steps;
                if (steps > 0) {
                    AtomPtr piece = a;
                    a.reset();
                    _atoms[col][row + steps] = piece;
                    piece->row = row + steps;
                    piece->fallYStart = piece->y();
                    piece->fallYEnd = piece->row * rh;
                    if (piece->ready()) {
                        falls.push_back(piece);
                        piece->setReady(false);
                    }
                }
            }
        }
        const int fresh = gaps - blanks;
        if (fresh <= 0) continue;
        int made = 0;
        for (int row = 0; row < _totalRows && made < fresh; ++row) {
            const Tile* t = tileAt(col, row);
            if (!t || t->type() == TileType::BLANK) continue;
            if (t->blocker() || _atoms[col][row]) break;  // never past a barrier or onto a piece
            const double y = (row - fresh) * rh;
            auto piece = AtomSynthesizer::createAtom(false, col, row, col * cw, y, Atom::unset, Atom::unset, y, row * rh);
            piece->setType(AtomSynthesizer::getRandomTypeSeeded(false));
            _atoms[col][row] = piece;
            falls.push_back(piece);
            if (_gameScreen)
                if (auto* holder = _gameScreen->atomsHolder()) holder->addChild(piece);
            ++made;
        }
    }
    return falls;
}

bool GameManager::isFlaskKind(int type) {
    const auto& level = DataModel::currentLevelInfo();
    return level && type >= 0 && type < static_cast<int>(level->atomDetails.size()) && !level->isColour(type);
}

AtomList GameManager::getDropersToBlast() {
    AtomList out;
    for (int col = 0; col < _totalCols; ++col) {
        int lowest = 0;
        for (int row = _totalRows - 1; row >= 0; --row)
            if (!isBlank(col, row)) {
                lowest = row;
                break;
            }
        const AtomPtr& a = _atoms[col][lowest];
        if (a && a->ready() && !a->isPowerUp() && isFlaskKind(a->type())) out.push_back(a);
    }
    return out;
}

void GameManager::decreaseBeakerCount(const AtomList& atoms) {
    if (!_gameInfo) return;
    for (const auto& a : atoms)
        for (const auto& d : _gameInfo->dropers)
            if (d->typeIndex() == a->type() && !a->isPowerUp() && !contains(destroyedDropers, a)) {
                d->setQuantity(d->quantity() - 1);
                destroyedDropers.push_back(a);
            }
}

// --- shuffle and hint ----------------------------------------------------------------------

void GameManager::shuffle() {
    for (int round = 0; round < MAX_SHUFFLES; ++round) {
        for (int c = 0; c < _totalCols; ++c)
            for (int r = 0; r < _totalRows; ++r) {
                const AtomPtr& a = _atoms[c][r];
                const Tile* t = tileAt(c, r);
                if (!a || a->isPowerUp() || Atom::isDropper(*a) || !t || t->type() == TileType::BLANK || t->blocker())
                    continue;
                a->setType(AtomSynthesizer::getRandomTypeSeeded(true));
            }
        auto groups = GameInitializer::getFormedGroups();
        for (int pass = 0; !groups.empty() && pass < GameInitializer::MAX_RUN_REDRAWS; ++pass) {
            bool changed = false;
            for (const auto& g : groups)
                for (const auto& a : *g)
                    if (!a->isPowerUp()) {
                        a->setType(AtomSynthesizer::getRandomTypeSeeded(true));
                        changed = true;
                    }
            // A line of power-ups alone cannot be broken by new kinds.
            if (!changed) break;
            groups = GameInitializer::getFormedGroups();
        }
        if (GameInitializer::hasMoves()) return;
    }
}

void GameManager::checkMoves() {
    if (GameInitializer::hasMoves()) return;
    hostSequence("SequenceShuffle");
    shuffle();
}

void GameManager::glowHint(rt::Event&) {
    if (auto runs = GameInitializer::hasMoves(); runs && !runs->empty()) {
        _hintAtoms = *runs->front();
        rt::GlowFilter glow;
        glow.color = 0xFFFFFF;
        glow.alpha = 1;
        glow.blurX = glow.blurY = 6;
        glow.strength = 5;
        for (const auto& a : _hintAtoms) {
            a->setFilters({glow});
            if (Tile* t = tileAt(a->col, a->row)) {
                t->toggleHint(true);
                _hintTiles.push_back(t);
            }
        }
        trace("hint");
    }
    if (_hintTimer) _hintTimer->reset();
}

void GameManager::clearHint() {
    for (const auto& a : _hintAtoms) a->setFilters({});
    for (Tile* t : _hintTiles) t->toggleHint(false);
    _hintTiles.clear();
}

// --- end-of-level bonus ---------------------------------------------------------------------

bool GameManager::blowExistingPowerUps(bool addBonus) {
    if (addBonus) {
        addBonusPowerUps();
        return false;
    }
    for (int c = 0; c < _totalCols; ++c)
        for (int r = 0; r < _totalRows; ++r) {
            const AtomPtr& a = _atoms[c][r];
            auto* p = asPowerUp(a);
            if (a && a->ready() && p && !p->hasTriggered()) {
                enableTiles(false);
                startBatch(AtomMoveType::TYPE_DESTROY, AtomList{a});
                return true;
            }
        }
    return false;
}

void GameManager::createBonusList(std::vector<int>& list, int m) {
    for (;;) {
        const int blast = rt::random() > 0.5 ? PowerUpType::BLAST_HORIZONTAL : PowerUpType::BLAST_VERTICAL;
        if (m <= 0) return;
        if (m == 1) {
            list.push_back(blast);
            return;
        }
        int kind;
        if (m <= 4) {
            kind = blast;
            m -= 1;
        } else if (m <= 6) {
            if (rt::random() > 0.5) {
                kind = blast;
                m -= 1;
            } else {
                kind = PowerUpType::UNSTABLE;
                m -= 3;
            }
        } else if (rt::random() > 0.5) {
            kind = PowerUpType::SINGULARITY;
            m -= 5;
        } else {
            kind = PowerUpType::UNSTABLE;
            m -= 3;
        }
        list.push_back(kind);
    }
}

void GameManager::addBonusPowerUps() {
    powerTypes.clear();
    createBonusList(powerTypes, _gameInfo ? _gameInfo->movesLeft() : 0);
    addToGridBonusPowerUps(0);
}

void GameManager::addToGridBonusPowerUps(int counter) {
    if (counter > _totalCols * _totalRows) {
        // Out of tries: the kinds still waiting are dropped, so that the
        // level goes on to its result.
        powerTypes.clear();
        if (!blowExistingPowerUps(false) && AtomMover::isCascadingDone() && _gameInfo) _gameInfo->evaluate(true);
        return;
    }
    const auto& level = DataModel::currentLevelInfo();
    const bool timeLevel = level && level->time != 0;
    for (int col = 0; col < _totalCols; ++col) {
        if (!powerTypes.empty()) {
            const int row = AtomSynthesizer::randRange(0, _totalRows - 1);
            const AtomPtr a = _atoms[col][row];
            if (a && a->ready() && !a->isPowerUp()) {
                const int kind = powerTypes.back();
                powerTypes.pop_back();
                placePowerUp(a, kind);
                if (_gameInfo) _gameInfo->setMovesLeft(_gameInfo->movesLeft() - kindCost(kind));
                if (!powerTypes.empty()) {
                    resetBonusTimer(counter + 1);
                    return;
                }
            }
            continue;
        }
        if (!timeLevel) {
            blowExistingPowerUps(false);
        } else if (!blowExistingPowerUps(false) && _gameInfo && _gameInfo->timeLeft() <= 0 &&
                   AtomMover::isCascadingDone()) {
            _gameInfo->evaluate(true);
        }
        return;
    }
    if (!powerTypes.empty())
        resetBonusTimer(counter + 1);
    else
        blowExistingPowerUps(false);
}

namespace {
const rt::Callback& bonusListener() {
    static const rt::Callback cb = rt::Callback::fromFunction([](rt::Event& e) { GM::onBonusTimerTick(e); });
    return cb;
}
} // namespace

void GameManager::resetBonusTimer(int counter) {
    bonusCount = counter;
    if (bonusTimer) {
        bonusTimer->removeEventListener(rt::TimerEvent::TIMER, bonusListener());
        bonusTimer->stop();
    }
    bonusTimer = std::make_unique<rt::Timer>(BONUS_STEP_MS, 1);
    bonusTimer->addEventListener(rt::TimerEvent::TIMER, bonusListener());
    bonusTimer->start();
}

void GameManager::onBonusTimerTick(rt::Event&) { addToGridBonusPowerUps(bonusCount); }

// --- timers, moves, score, pause ---------------------------------------------------------------

void GameManager::startGameTimer() {
    if (_timeoutTimer) _timeoutTimer->addEventListener(rt::TimerEvent::TIMER, countdownListener());
}

void GameManager::countdownTime(rt::Event&) {
    if (!_gameInfo) return;
    _gameInfo->setTimeLeft(_gameInfo->timeLeft() - 1);
    if (_gameInfo->timeLeft() <= 0) enableTiles(false);
    if (AtomMover::isCascadingDone()) _gameInfo->evaluate(true);
}

void GameManager::deductMove() {
    if (_gameInfo) _gameInfo->setMovesLeft(_gameInfo->movesLeft() - 1);
}

void GameManager::setScore(int change) {
    if (!_gameInfo) return;
    _gameInfo->setScore(_gameInfo->score() + change);
    if (_gameScreen) _gameScreen->setScoreText(std::to_string(_gameInfo->score()));
}

void GameManager::pause(bool paused) {
    if (paused) {
        if (_timeoutTimer) _timeoutTimer->stop();
        enableTiles(false);
    } else {
        const auto& level = DataModel::currentLevelInfo();
        if (level && level->moves == 0 && _timeoutTimer) _timeoutTimer->start();
        if (AtomMover::isCascadingDone()) enableTiles(true);
        if (_gameScreen) _gameScreen->showBoosts();
    }
    if (_gameScreen) _gameScreen->pause(paused);
}

void GameManager::restartHintTimer() {
    enableTiles(true);
    if (!_hintTimer) return;
    _hintTimer->addEventListener(rt::TimerEvent::TIMER, hintListener());
    _hintTimer->reset();
    _hintTimer->start();
}

void GameManager::restartTimeoutTimer() {
    if (!_timeoutTimer) return;
    _timeoutTimer->addEventListener(rt::TimerEvent::TIMER, countdownListener());
    _timeoutTimer->start();
}

void GameManager::stopTimers() {
    if (_hintTimer) {
        _hintTimer->stop();
        _hintTimer->removeEventListener(rt::TimerEvent::TIMER, hintListener());
    }
    if (_timeoutTimer) {
        _timeoutTimer->stop();
        _timeoutTimer->removeEventListener(rt::TimerEvent::TIMER, countdownListener());
    }
}

void GameManager::stopBonusTimer() {
    if (!bonusTimer) return;
    bonusTimer->stop();
    bonusTimer->removeEventListener(rt::TimerEvent::TIMER, bonusListener());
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
    if (willExitApp) _atoms.clear();
}

void GameManager::queueTileEffect(Tile& tile) {
    if (tileEffect)
        tileEffect(tile);
    else
        BlittingManager::addItem(tile);
}

Atom* GameManager::atomAt(int col, int row) {
    if (col < 0 || row < 0 || col >= static_cast<int>(_atoms.size())) return nullptr;
    const auto& column = _atoms[col];
    if (row >= static_cast<int>(column.size())) return nullptr;
    return column[row].get();
}

Tile* GameManager::tileAt(int col, int row) {
    if (col < 0 || row < 0 || col >= static_cast<int>(_tiles.size())) return nullptr;
    const auto& column = _tiles[col];
    if (row >= static_cast<int>(column.size())) return nullptr;
    return column[row].get();
}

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
    boosterMode = BOOSTER_MODE_NORMAL;
    boardInputOn_ = true;
    moveInProgress_ = false;
}

} // namespace quarklab
