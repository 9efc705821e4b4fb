// GameManager: the check of a move. It plans (runs through the listed
// pieces, power-up placement, crossings and conflicts, flasks at the
// bottom), then scores the plan, then carries it out.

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

// A score operation of the check, with the run length it takes.
struct ScoreStep {
    enum Op { Formation, FormationDeduction, UnstableFormation, UnstableDeduction } op;
    int length = 0;
};

// What a check decided: the pieces to destroy, the power-ups the swapped
// pair and the other run pieces become, and the score operations in the
// order they were decided.
struct DestroyPlan {
    AtomList destroy;
    PowerUpKind first = PowerUpKind::None;  // the swap's first piece
    PowerUpKind second = PowerUpKind::None; // the swap's second piece
    std::vector<Secondary> secondaries;
    std::vector<ScoreStep> scores;
    // The first cascade's sound: a plain run with nothing made or fired.
    bool plainCascade = false;
};

// The runs of the check: each run's formation score, the power-up it
// places (a blast, its direction decided here, or a singularity) and the
// crossing rules where a piece is in two runs.
void planRuns(DestroyPlan& plan, const std::vector<Group>& groups) {
    const int sizeBlast = LevelConfig::current().blastLength;
    const int sizeSingularity = LevelConfig::current().singularityLength;
    const AtomPtr& atom1 = GM::_atom1;
    const AtomPtr& atom2 = GM::_atom2;
    for (const auto& run : groups) {
        const int length = static_cast<int>(run->size());
        plan.scores.push_back({ScoreStep::Formation, length});
        const bool blast = length == sizeBlast;
        if (blast || length >= sizeSingularity) {
            auto place = [&](const AtomPtr& a, PowerUpKind& pending, PowerUpKind k) {
                if (auto* p = asPowerUp(a))
                    p->secondaryType = k;
                else
                    pending = k;
            };
            const PowerUpKind swapKind = !blast ? PowerUpKind::Singularity
                                         : GM::_swapDirection == SwapDirection::Horizontal
                                             ? PowerUpKind::BlastHorizontal
                                             : PowerUpKind::BlastVertical;
            if (atom1 && contains(*run, atom1)) {
                place(atom1, plan.first, swapKind);
            } else if (atom2 && contains(*run, atom2)) {
                place(atom2, plan.second, swapKind);
            } else {
                for (const auto& m : *run) {
                    if (blocked(*m)) continue;
                    const PowerUpKind k = !blast               ? PowerUpKind::Singularity
                                          : rt::random() > 0.5 ? PowerUpKind::BlastHorizontal
                                                               : PowerUpKind::BlastVertical;
                    if (auto* p = asPowerUp(m)) {
                        p->secondaryType = k;
                    } else {
                        const int at = indexOfSecondaryPowerUp(plan.secondaries, m);
                        if (at >= 0)
                            plan.secondaries[at].kind = k;
                        else
                            plan.secondaries.push_back({m, k});
                    }
                    break;
                }
            }
        }
        for (const auto& m : *run) {
            if (!contains(plan.destroy, m)) {
                m->destroyType = DestroyType::MATCH;
                plan.destroy.push_back(m);
                m->addGroup(run);
                continue;
            }
            // Crossing rules.
            auto cross = [&](PowerUpKind& pending) {
                if (pending == PowerUpKind::Singularity) return;
                if (isBlast(pending))
                    plan.scores.push_back({ScoreStep::FormationDeduction, sizeBlast});
                else
                    plan.scores.push_back(
                        {ScoreStep::FormationDeduction,
                         m->groups().empty() ? length : static_cast<int>(m->groups().front()->size())});
                plan.scores.push_back({ScoreStep::FormationDeduction, length});
                plan.scores.push_back({ScoreStep::UnstableFormation});
                pending = PowerUpKind::Unstable;
            };
            if (m == atom1) {
                cross(plan.first);
            } else if (m == atom2) {
                cross(plan.second);
            } else {
                const int at = indexOfSecondaryPowerUp(plan.secondaries, m);
                if (at < 0) {
                    if (!blocked(*m)) {
                        plan.secondaries.push_back({m, PowerUpKind::Unstable});
                        plan.scores.push_back({ScoreStep::UnstableFormation});
                    }
                } else if (plan.secondaries[at].kind != PowerUpKind::Singularity) {
                    plan.secondaries[at].kind = PowerUpKind::Unstable;
                    plan.scores.push_back({ScoreStep::UnstableFormation});
                }
            }
        }
    }
}

// A blast or singularity placed in a run that also holds a piece turning
// unstable: the unstable one gives way (a singularity takes its place and
// its score; a blast is dropped with its formation score).
void resolveConflicts(DestroyPlan& plan) {
    auto& entries = plan.secondaries;
    if (entries.empty()) return;
    const int sizeBlast = LevelConfig::current().blastLength;
    const int sizeSingularity = LevelConfig::current().singularityLength;
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Secondary& a, const Secondary& b) { return a.kind < b.kind; });
    for (std::size_t i = 0; i < entries.size();) {
        Secondary e = entries[i];
        const bool singularity = e.kind == PowerUpKind::Singularity;
        if (!(isBlast(e.kind) || singularity) || e.atom->groups().empty()) {
            ++i;
            continue;
        }
        int conflict = -1;
        for (const auto& m : *e.atom->groups().front()) {
            if (m == e.atom) continue;
            const int at = indexOfSecondaryPowerUp(entries, m);
            if (at >= 0 && entries[at].kind == PowerUpKind::Unstable) {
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
            entries[conflict].kind = PowerUpKind::Singularity;
            plan.scores.push_back({ScoreStep::UnstableDeduction});
            plan.scores.push_back({ScoreStep::Formation, sizeSingularity});
        } else {
            plan.scores.push_back({ScoreStep::FormationDeduction, sizeBlast});
        }
        e.atom->groupedHorizontal = e.atom->groupedVertical = false;
        e.atom->destroyType.clear();
        entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void scorePlan(const DestroyPlan& plan) {
    for (const auto& s : plan.scores) {
        switch (s.op) {
        case ScoreStep::Formation: ScoreManager::setFormationScore(s.length); break;
        case ScoreStep::FormationDeduction: ScoreManager::setFormationDeductionScore(s.length); break;
        case ScoreStep::UnstableFormation: ScoreManager::setUnstableFormationScore(); break;
        case ScoreStep::UnstableDeduction: ScoreManager::setUnstableDeductionScore(); break;
        }
    }
}

// The plan carried out: the power-ups placed (their pieces leave the
// destroy list, and clear the smoke and radiation of their cells), then
// the destroy batch.
void applyPlan(DestroyPlan& plan) {
    if (plan.plainCascade) SoundManager::playSound(AssetName::SFX_CASCADE_1);
    auto becomePowerUp = [&](const AtomPtr& a, PowerUpKind kind) {
        removeFrom(plan.destroy, a);
        TileManager::processSmokesOrthogonal(*a);
        TileManager::processTileRadiation(*a);
        GM::placePowerUp(a, kind);
    };
    if (GM::_atom1 && plan.first != PowerUpKind::None && !GM::_atom1->isPowerUp())
        becomePowerUp(GM::_atom1, plan.first);
    if (GM::_atom2 && plan.second != PowerUpKind::None && !GM::_atom2->isPowerUp())
        becomePowerUp(GM::_atom2, plan.second);
    for (const auto& e : plan.secondaries)
        if (!e.atom->isPowerUp()) becomePowerUp(e.atom, e.kind);
    GM::enableTiles(false);
    GM::startBatch(MoveKind::Destroy, std::move(plan.destroy));
    GM::_atom1.reset();
    GM::_atom2.reset();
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
    DestroyPlan plan;
    plan.destroy = processPowerUps                          ? processPowerUps(list)
                   : ScoreManager::cascadeMultiplier() == 1 ? PowerUp::processPowerUps(list)
                                                            : AtomList{};
    if (bothSingularities) return true;
    const bool comboWillTrigger = !plan.destroy.empty();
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
            if (!contains(plan.destroy, f)) plan.destroy.push_back(f);
    }
    if (plan.destroy.empty() && groups.empty()) return false;

    if (!comboWillTrigger) {
        planRuns(plan, groups);
    } else {
        // Runs suppressed by a combination keep no direction marks.
        for (const auto& run : groups)
            for (const auto& m : *run) m->groupedHorizontal = m->groupedVertical = false;
    }
    bool anyPowerUp = false;
    for (const auto& a : plan.destroy) anyPowerUp = anyPowerUp || a->isPowerUp();
    plan.plainCascade = ScoreManager::cascadeMultiplier() == 1 && plan.first == PowerUpKind::None &&
                        plan.second == PowerUpKind::None && plan.secondaries.empty() && !anyPowerUp &&
                        !comboWillTrigger;
    resolveConflicts(plan);

    scorePlan(plan);
    applyPlan(plan);
    return true;
}

} // namespace quarklab
