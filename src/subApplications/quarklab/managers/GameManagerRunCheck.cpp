// GameManager: the check of a move (runs through the listed pieces, power-up
// placement, crossings and conflicts, flasks at the bottom).

#include "subApplications/quarklab/managers/GameManager.hpp"

#include "runtime/platform/Random.hpp"
#include "subApplications/quarklab/constants/AssetName.hpp"
#include "subApplications/quarklab/constants/Types.hpp"
#include "subApplications/quarklab/data/DataModel.hpp"
#include "subApplications/quarklab/data/LevelConfig.hpp"
#include "subApplications/quarklab/data/LevelInfo.hpp"
#include "subApplications/quarklab/managers/AtomMover.hpp"
#include "subApplications/quarklab/managers/ScoreManager.hpp"
#include "subApplications/quarklab/managers/SoundManager.hpp"
#include "subApplications/quarklab/managers/TileManager.hpp"
#include "subApplications/quarklab/managers/GameManagerHelpers.hpp"

namespace quarklab {

using namespace gm;

namespace {


bool blocked(const Atom& a) {
    const Tile* t = GM::tileAt(a.col, a.row);
    return t && t->blocker();
}

void removeFrom(AtomList& list, const AtomPtr& a) {
    auto it = std::find(list.begin(), list.end(), a);
    if (it != list.end()) list.erase(it);
}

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
    const int size = LevelConfig::current().runLength;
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
    PowerUpKind kind;
};

int indexOfSecondaryPowerUp(const std::vector<Secondary>& entries, const AtomPtr& a) {
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].atom == a) return static_cast<int>(i);
    return -1;
}

} // namespace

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
    const bool bothSingularities = swapCheck && _atom1->powerType() == PowerUpKind::Singularity &&
                                   _atom2->powerType() == PowerUpKind::Singularity;
    AtomList destroyAtoms = processPowerUps ? processPowerUps(list)
                            : ScoreManager::cascadeMultiplier() == 1 ? PowerUp::processPowerUps(list)
                                                                     : AtomList{};
    if (bothSingularities) return true;
    const bool comboWillTrigger = !destroyAtoms.empty();
    const std::vector<Group> groups = getGroupsFromAtoms(list);

    AtomList flasks = getDropersToBlast();
    if (!flasks.empty() && (!swapCheck || boosterMode == BoosterMode::Swap)) {
        if (boosterMode == BoosterMode::Swap && groups.empty()) {
            if (consumeSwitch)
                consumeSwitch();
            else
                useBooster("Switch");
        }
        for (auto& f : flasks)
            if (!contains(destroyAtoms, f)) destroyAtoms.push_back(f);
    }
    if (destroyAtoms.empty() && groups.empty()) return false;

    PowerUpKind powerUp1Type = PowerUpKind::None, powerUp2Type = PowerUpKind::None;
    std::vector<Secondary> secondaryPowerUps;
    const int sizeBlast = LevelConfig::current().blastLength;
    const int sizeSingularity = LevelConfig::current().singularityLength;

    if (!comboWillTrigger) {
        for (const auto& run : groups) {
            const int length = static_cast<int>(run->size());
            ScoreManager::setFormationScore(length);
            // Power-up placement: a blast (its direction decided below) or
            // a singularity.
            const bool blast = length == sizeBlast;
            if (blast || length >= sizeSingularity) {
                auto place = [&](const AtomPtr& a, PowerUpKind& pending, PowerUpKind k) {
                    if (auto* p = asPowerUp(a))
                        p->secondaryType = k;
                    else
                        pending = k;
                };
                const PowerUpKind swapKind = !blast ? PowerUpKind::Singularity
                                             : _swapDirection == SwapDirection::Horizontal ? PowerUpKind::BlastHorizontal
                                                                                           : PowerUpKind::BlastVertical;
                if (_atom1 && contains(*run, _atom1)) {
                    place(_atom1, powerUp1Type, swapKind);
                } else if (_atom2 && contains(*run, _atom2)) {
                    place(_atom2, powerUp2Type, swapKind);
                } else {
                    for (const auto& m : *run) {
                        if (blocked(*m)) continue;
                        const PowerUpKind k = !blast ? PowerUpKind::Singularity
                                              : rt::random() > 0.5 ? PowerUpKind::BlastHorizontal
                                                                   : PowerUpKind::BlastVertical;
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
                auto cross = [&](PowerUpKind& pending) {
                    if (pending == PowerUpKind::Singularity) return;
                    if (isBlast(pending))
                        ScoreManager::setFormationDeductionScore(sizeBlast);
                    else
                        ScoreManager::setFormationDeductionScore(
                            m->groups().empty() ? length : static_cast<int>(m->groups().front()->size()));
                    ScoreManager::setFormationDeductionScore(length);
                    ScoreManager::setUnstableFormationScore();
                    pending = PowerUpKind::Unstable;
                };
                if (m == _atom1) {
                    cross(powerUp1Type);
                } else if (m == _atom2) {
                    cross(powerUp2Type);
                } else {
                    const int at = indexOfSecondaryPowerUp(secondaryPowerUps, m);
                    if (at < 0) {
                        if (!blocked(*m)) {
                            secondaryPowerUps.push_back({m, PowerUpKind::Unstable});
                            ScoreManager::setUnstableFormationScore();
                        }
                    } else if (secondaryPowerUps[at].kind != PowerUpKind::Singularity) {
                        secondaryPowerUps[at].kind = PowerUpKind::Unstable;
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
    if (ScoreManager::cascadeMultiplier() == 1 && powerUp1Type == PowerUpKind::None &&
        powerUp2Type == PowerUpKind::None &&
        secondaryPowerUps.empty() && !anyPowerUp && !comboWillTrigger)
        SoundManager::playSound(AssetName::SFX_CASCADE_1);

    auto becomePowerUp = [&](const AtomPtr& a, PowerUpKind kind) {
        removeFrom(destroyAtoms, a);
        TileManager::processSmokesOrthogonal(*a);
        TileManager::processTileRadiation(*a);
        placePowerUp(a, kind);
    };
    if (_atom1 && powerUp1Type != PowerUpKind::None && !_atom1->isPowerUp()) becomePowerUp(_atom1, powerUp1Type);
    if (_atom2 && powerUp2Type != PowerUpKind::None && !_atom2->isPowerUp()) becomePowerUp(_atom2, powerUp2Type);

    if (!secondaryPowerUps.empty()) {
        std::stable_sort(secondaryPowerUps.begin(), secondaryPowerUps.end(),
                         [](const Secondary& a, const Secondary& b) { return a.kind < b.kind; });
        for (std::size_t i = 0; i < secondaryPowerUps.size();) {
            Secondary e = secondaryPowerUps[i];
            const bool singularity = e.kind == PowerUpKind::Singularity;
            if (!(isBlast(e.kind) || singularity) || e.atom->groups().empty()) {
                ++i;
                continue;
            }
            int conflict = -1;
            for (const auto& m : *e.atom->groups().front()) {
                if (m == e.atom) continue;
                const int at = indexOfSecondaryPowerUp(secondaryPowerUps, m);
                if (at >= 0 && secondaryPowerUps[at].kind == PowerUpKind::Unstable) {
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
                secondaryPowerUps[conflict].kind = PowerUpKind::Singularity;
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
    startBatch(MoveKind::Destroy, std::move(destroyAtoms));
    _atom1.reset();
    _atom2.reset();
    return true;
}

} // namespace quarklab
