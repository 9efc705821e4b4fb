/*
 * Works out which pieces an unstable piece and its combinations destroy, and which pieces the
 * combinations turn into new power-ups. The area around the carrier is taken first; candidates
 * then come from the ready pieces outside it, so no piece is picked twice. The functions set the
 * unstable score on the board themselves, but starting the destroy batch and queueing the
 * converted pieces is left to the caller.
 */
#include "subApplications/quarklab/game/UnstablePowerUp.hpp"

#include <algorithm>
#include <cmath>

#include "runtime/platform/Random.hpp"
#include "subApplications/quarklab/constants/Types.hpp"
#include "subApplications/quarklab/data/DataModel.hpp"
#include "subApplications/quarklab/data/LevelConfig.hpp"
#include "subApplications/quarklab/data/LevelInfo.hpp"
#include "subApplications/quarklab/game/PowerUpHelpers.hpp"
#include "subApplications/quarklab/interaces/IGameApplication.hpp"
#include "subApplications/quarklab/utils/References.hpp"

namespace quarklab {

using namespace powerups;

// The carrier's own row and column stay out of the candidates, because the caller then fires the
// carrier again as a blast pair that sweeps both.
void UnstablePowerUp::getBlastComboAtoms(PowerUp& carrier, AtomList& destroy, QueueList& queue) {
    const int d = destroyAoEAtomsDiagonal(carrier.col, carrier.row, destroy);
    if (d > 0) board().setUnstableScore(d);
    board().processSmokesDiagonal(carrier);
    AtomList candidates;
    const BoardActions& b = board();
    const auto& atoms = b.atoms();
    for (int c = 0; c < b.totalCols(); ++c)
        for (int r = 0; r < b.totalRows(); ++r) {
            const AtomPtr& a = atoms[c][r];
            if (c == carrier.col || r == carrier.row || !a || !a->ready() || inList(destroy, a.get()) ||
                a->isPowerUp() || blockedCell(c, r) || Atom::isDropper(*a))
                continue;
            candidates.push_back(a);
        }
    // A negative count becomes 0 and a short list caps it: 5 asked with 3 candidates gives 3.
    const int n = std::min(std::max(0, LevelConfig::current().combo.blastUnstableConvertCount), static_cast<int>(candidates.size()));
    AtomList entry;
    for (int i = 0; i < n; ++i) {
        auto p = board().placePowerUp(draw(candidates), randomBlast());
        markQueued(*p);
        entry.push_back(p);
    }
    // Pushed even when nothing was converted, so the list holds an entry either way.
    queue.push_back(std::move(entry));
}

void UnstablePowerUp::getDestroyAtomsFromUnstableCombo(PowerUp& carrier, AtomList& destroy, QueueList& queue) {
    const int n = destroySquare(carrier, LevelConfig::current().combo.unstableUnstableAoEStart, destroy);
    board().setUnstableScore(n);
    board().processAoEAtom(carrier);
    AtomList candidates;
    const BoardActions& b = board();
    const auto& atoms = b.atoms();
    for (int c = 0; c < b.totalCols(); ++c)
        for (int r = 0; r < b.totalRows(); ++r) {
            // Unlike the blast combination, this accepts blocked cells and the carrier's row and
            // column.
            const AtomPtr& a = atoms[c][r];
            if (a && a->ready() && !inList(destroy, a.get()) && !a->isPowerUp() && !Atom::isDropper(*a))
                candidates.push_back(a);
        }
    const int k = std::min(std::max(0, LevelConfig::current().combo.unstableUnstableConvertCount), static_cast<int>(candidates.size()));
    for (int i = 0; i < k; ++i) {
        auto p = board().placePowerUp(draw(candidates), PowerUpKind::Unstable);
        markQueued(*p);
        // Placed as Unstable, then switched to the converted kind, so that firing it later goes
        // through getDestroyAtomsFromConvert and draws no random extras.
        p->setPowerType(PowerUpKind::ConvertUnstableUnstable);
        p->destroyType = DestroyType::POWER_UP;
        queue.push_back({p});
    }
}

void UnstablePowerUp::getDestroyAtomsFromConvert(PowerUp& piece, AtomList& destroy) {
    board().setUnstableScore(destroyAoEAtoms(piece, destroy));
    board().processAoEAtom(piece);
}

AtomList UnstablePowerUp::getDestroyAtoms() {
    AtomList list;
    int n = destroyAoEAtoms(*this, list);
    AtomList candidates;
    const BoardActions& b = board();
    const auto& atoms = b.atoms();
    for (int c = 0; c < b.totalCols(); ++c)
        for (int r = 0; r < b.totalRows(); ++r) {
            const AtomPtr& a = atoms[c][r];
            // Power-ups may be drawn here, which the two combinations rule out.
            if (a && a->ready() && !inList(list, a.get()) && !Atom::isDropper(*a)) candidates.push_back(a);
        }
    const int k = std::min(LevelConfig::current().unstableRandomCount, static_cast<int>(candidates.size()));
    for (int i = 0; i < k; ++i) {
        // A random value of 0.5 with 7 candidates gives index 3. The erase below removes the pick,
        // so the next draw runs over 6 and cannot repeat it.
        const auto at = static_cast<std::size_t>(std::floor(rt::random() * static_cast<double>(candidates.size())));
        AtomPtr chosen = candidates[at];
        chosen->destroyType = DestroyType::POWER_UP;
        list.push_back(chosen);
        candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(at));
        ++n;
    }
    // Area and random extras are scored as one sum.
    board().setUnstableScore(n);
    board().processAoEAtom(*this);
    return list;
}

} // namespace quarklab
