// What power-ups destroy when they fire alone, and the pair rule of a swap.

#include "subApplications/quarklab/game/PowerUp.hpp"

#include <algorithm>
#include <cmath>

#include "runtime/platform/Random.hpp"
#include "subApplications/quarklab/constants/Types.hpp"
#include "subApplications/quarklab/data/DataModel.hpp"
#include "subApplications/quarklab/data/LevelInfo.hpp"
#include "subApplications/quarklab/managers/GameManager.hpp"
#include "subApplications/quarklab/managers/ScoreManager.hpp"
#include "subApplications/quarklab/managers/TileManager.hpp"
#include "subApplications/quarklab/utils/References.hpp"

namespace quarklab {

namespace {

using GM = GameManager;

bool inList(const AtomList& list, const Atom* a) {
    return std::any_of(list.begin(), list.end(), [a](const AtomPtr& p) { return p.get() == a; });
}

bool trueColour(int type) {
    const auto& level = DataModel::currentLevelInfo();
    return level && level->isColour(type);
}

} // namespace

bool ExplodingPowerUp::addAtomToDestroyList(int col, int row, AtomList& list) {
    if (col < 0 || row < 0 || col >= GM::_totalCols || row >= GM::_totalRows) return false;
    const AtomPtr& a = GM::_atoms[col][row];
    if (!a || !a->ready() || inList(list, a.get()) || Atom::isDropper(*a)) return false;
    a->destroyType = DestroyType::POWER_UP;
    list.push_back(a);
    return true;
}

int ExplodingPowerUp::destroyAoEAtomsDiagonal(int col, int row, AtomList& list) {
    return addAtomToDestroyList(col - 1, row - 1, list) + addAtomToDestroyList(col + 1, row - 1, list) +
           addAtomToDestroyList(col - 1, row + 1, list) + addAtomToDestroyList(col + 1, row + 1, list);
}

int ExplodingPowerUp::destroyAoEAtomsOrthogonal(int col, int row, AtomList& list) {
    int n = addAtomToDestroyList(col, row - 1, list);
    n += addAtomToDestroyList(col - 1, row, list);
    n += addAtomToDestroyList(col + 1, row, list);
    n += addAtomToDestroyList(col, row + 1, list);
    return n;
}

int ExplodingPowerUp::destroyAoEAtoms(const Atom& atom, AtomList& list) {
    int n = destroyAoEAtomsDiagonal(atom.col, atom.row, list);
    n += destroyAoEAtomsOrthogonal(atom.col, atom.row, list);
    n += addAtomToDestroyList(atom.col, atom.row, list);
    return n;
}

AtomList UnstablePowerUp::getDestroyAtoms() {
    AtomList list;
    int n = destroyAoEAtoms(*this, list);
    AtomList candidates;
    for (int c = 0; c < GM::_totalCols; ++c)
        for (int r = 0; r < GM::_totalRows; ++r) {
            const AtomPtr& a = GM::_atoms[c][r];
            if (a && a->ready() && !inList(list, a.get()) && !Atom::isDropper(*a)) candidates.push_back(a);
        }
    const int k = std::min(std::max(0, Config::integer("UnstableRandomCount", 4)), static_cast<int>(candidates.size()));
    for (int i = 0; i < k; ++i) {
        const auto at = static_cast<std::size_t>(std::floor(rt::random() * static_cast<double>(candidates.size())));
        AtomPtr chosen = candidates[at];
        chosen->destroyType = DestroyType::POWER_UP;
        list.push_back(chosen);
        candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(at));
        ++n;
    }
    ScoreManager::setUnstableScore(n);
    TileManager::processAoEAtom(*this);
    return list;
}

SingularityPowerUp::SingularityPowerUp() : singularityType(Config::integer("SingularityAtomType", 100)) {}

AtomList SingularityPowerUp::getDestroyAtoms() {
    if (singularityType == Config::integer("SingularityAtomType", 100)) singularityType = originalAtomType;
    AtomList list;
    for (int c = 0; c < GM::_totalCols; ++c)
        for (int r = 0; r < GM::_totalRows; ++r) {
            const AtomPtr& a = GM::_atoms[c][r];
            if (a && a->ready() && a->type() == singularityType && !Atom::isDropper(*a)) {
                a->destroyType = DestroyType::POWER_UP;
                list.push_back(a);
            }
        }
    const int t = static_cast<int>(list.size());
    const int area = destroyAoEAtoms(*this, list);
    ScoreManager::setSingularityScore(t, area);
    TileManager::processAoEAtom(*this);
    return list;
}

AtomList PowerUp::processPowerUps(const AtomList& atoms) {
    AtomList out;
    if (atoms.size() != 2 || !atoms[0] || !atoms[1]) return out;
    auto* first = dynamic_cast<PowerUp*>(atoms[0].get());
    auto* second = dynamic_cast<PowerUp*>(atoms[1].get());
    // Two power-ups combine (not built here); any other code does nothing.
    if (first && second) return out;
    if (auto* s = dynamic_cast<SingularityPowerUp*>(first); s && s->powerType() == PowerUpType::SINGULARITY &&
                                                            trueColour(atoms[1]->type())) {
        s->singularityType = atoms[1]->type();
        out.push_back(atoms[0]);
    } else if (auto* s2 = dynamic_cast<SingularityPowerUp*>(second);
               s2 && s2->powerType() == PowerUpType::SINGULARITY && trueColour(atoms[0]->type())) {
        s2->singularityType = atoms[0]->type();
        out.push_back(atoms[1]);
    }
    return out;
}

void PowerUp::setAtomQueueProp(const AtomList& atoms, bool queued) {
    for (const auto& a : atoms)
        if (auto* p = dynamic_cast<PowerUp*>(a.get())) p->queued = queued;
}

} // namespace quarklab
