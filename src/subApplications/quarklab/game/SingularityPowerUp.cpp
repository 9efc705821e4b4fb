/*
 * Works out which pieces a singularity takes, alone or in a pair. Alone, it sweeps the board for
 * its singularityType and adds the 3 by 3 cells around itself. Paired with a blast or an unstable
 * piece, it converts pieces of that colour into power-ups, one to fire at once and the rest for
 * the queue, so the colour must be set before the pair methods run. Two singularities gather
 * pieces of several colours to fly to the carrier, and a separate method collects the square
 * around it. Reads of the board, placements and scores go through the shared board().
 */
#include "subApplications/quarklab/game/SingularityPowerUp.hpp"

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

namespace {

// Ready pieces of the colour on cells without a blocker, flasks left out.
AtomList colourCandidates(int colour) {
    AtomList out;
    const BoardActions& b = board();
    const auto& atoms = b.atoms();
    for (int c = 0; c < b.totalCols(); ++c)
        for (int r = 0; r < b.totalRows(); ++r) {
            const AtomPtr& a = atoms[c][r];
            // Blocked cells are left out here, while the plain sweep in getDestroyAtoms does
            // include them.
            if (a && a->ready() && a->type() == colour && !blockedCell(c, r) && !Atom::isDropper(*a))
                out.push_back(a);
        }
    return out;
}

// Shared by both singularity pairs: converts the drawn pieces of the
// colour, queues each as its own entry, and returns the one drawn to fire
// at once.
AtomList convertColour(SingularityPowerUp& singularity, int colour, int count, bool toUnstable, QueueList& queue) {
    // Kept on the singularity as well, so its own sweep later looks for the colour converted here.
    singularity.singularityType = colour;
    AtomList candidates = colourCandidates(colour);
    const int n = static_cast<int>(candidates.size());
    // With 6 candidates, a count of -1 takes all 6, 10 is cut to 6, 2 stays 2, and other negative
    // values give 0. The cap also keeps draw from running on an empty list.
    const int c = count == -1 ? n : std::min(std::max(0, count), n);
    for (int i = 0; i < c; ++i) {
        AtomPtr a = draw(candidates);
        const PowerUpKind kind = a->powerType();
        const bool blast = isBlast(kind);
        // Pieces already of the wanted kind keep their place and, for blasts, their direction; the
        // rest are replaced by a new power-up.
        if (toUnstable ? kind != PowerUpKind::Unstable : !blast)
            board().placePowerUp(a, toUnstable ? PowerUpKind::Unstable : randomBlast());
        // Looks the piece up in its cell again, since the flags have to reach the piece on the
        // board after placement, not the one drawn before it.
        const AtomPtr& now = board().atoms()[a->col][a->row];
        auto* p = dynamic_cast<PowerUp*>(now.get());
        if (!p) continue;
        markQueued(*p);
        if (toUnstable) p->setPowerType(PowerUpKind::ConvertUnstableSingularity);
        p->destroyType = DestroyType::POWER_UP;
        queue.push_back({now});
    }
    AtomList out;
    // Leaves before the index is computed, because size() - 1 would wrap on an empty queue.
    if (queue.empty()) return out;
    const auto at = std::min(static_cast<std::size_t>(std::floor(rt::random() * static_cast<double>(queue.size()))),
                             queue.size() - 1);
    out = queue[at];
    // Taking the entry out of the queue keeps it from firing twice: once from the returned list
    // and once from the queue.
    queue.erase(queue.begin() + static_cast<std::ptrdiff_t>(at));
    // Undoes the queue flag for the piece that fires at once; the queued ones keep theirs.
    PowerUp::setAtomQueueProp(out, false);
    return out;
}

} // namespace

void SingularityPowerUp::getBlastComboAtoms(SingularityPowerUp& singularity, AtomList& destroy, QueueList& queue) {
    // The partner is the other piece of the pair; its colour was set by the caller.
    AtomList now = convertColour(singularity, singularity.singularityType,
                                 LevelConfig::current().combo.blastSingularityConvertCount, false, queue);
    // Adds to whatever the caller has collected; when no piece of the colour was found, nothing is
    // added.
    destroy.insert(destroy.end(), now.begin(), now.end());
}

void SingularityPowerUp::getUnstableComboAtoms(SingularityPowerUp& singularity, AtomList& destroy, QueueList& queue,
                                               PowerUp&) {
    AtomList now = convertColour(singularity, singularity.singularityType,
                                 LevelConfig::current().combo.unstableSingularityConvertCount, true, queue);
    destroy.insert(destroy.end(), now.begin(), now.end());
}

// Chooses the colours, lists their ready pieces and aims each at the carrier. It starts no
// movement, and the partner is appended last when there is one.
void SingularityPowerUp::getSingularityComboAtoms(PowerUp& carrier, AtomList& gravitation, const AtomPtr& partner) {
    // Colour choice over the configuration's colour list; flasks never count.
    const auto& details = Config::get("AtomDetails");
    // The indices serve as colour numbers, as the comparison with type() below shows; entries
    // whose skin name contains DropFlask are not eligible.
    std::vector<int> eligible;
    if (details.is_array())
        for (std::size_t i = 0; i < details.size(); ++i)
            if (details[i].value("skin", std::string()).find("DropFlask") == std::string::npos)
                eligible.push_back(static_cast<int>(i));
    // A setting of 3 with only 2 eligible colours becomes 2, so the loops below can reach their
    // goal.
    const int wanted = std::min(std::max(0, LevelConfig::current().combo.singularitySingularityTypeCount),
                                static_cast<int>(eligible.size()));
    std::vector<int> chosen;
    const int size = details.is_array() ? static_cast<int>(details.size()) : 0;
    // Draws are bounded: once they run out the remaining colours are taken in
    // list order, so a short or scripted random source cannot stall the move.
    for (int tries = 0; static_cast<int>(chosen.size()) < wanted && tries < 100 * size; ++tries) {
        const int at = std::min(static_cast<int>(std::floor(rt::random() * size)), size - 1);
        // Draws cover the full list, so a flask index or a colour drawn before uses up a try. With
        // 8 entries there are at most 800 tries before the fill loop below takes over.
        if (std::find(eligible.begin(), eligible.end(), at) == eligible.end()) continue;
        if (std::find(chosen.begin(), chosen.end(), at) != chosen.end()) continue;
        chosen.push_back(at);
    }
    for (int e : eligible) {
        if (static_cast<int>(chosen.size()) >= wanted) break;
        if (std::find(chosen.begin(), chosen.end(), e) == chosen.end()) chosen.push_back(e);
    }
    // Start and end are read from the current display positions, so the carrier must already stand
    // where the pieces are to arrive.
    auto target = [&carrier](Atom& a) {
        a.fallXStart = a.x();
        a.fallYStart = a.y();
        a.fallXEnd = carrier.x();
        a.fallYEnd = carrier.y();
    };
    int g = 0;
    const BoardActions& b = board();
    const auto& atoms = b.atoms();
    for (int c = 0; c < b.totalCols(); ++c)
        for (int r = 0; r < b.totalRows(); ++r) {
            const AtomPtr& a = atoms[c][r];
            // The call that adds the piece comes last in the condition, because it also marks the
            // piece; an earlier place would mark pieces that the other tests leave on the board.
            if (!a || std::find(chosen.begin(), chosen.end(), a->type()) == chosen.end() || blockedCell(c, r) ||
                Atom::isDropper(*a) || !addAtomToDestroyList(c, r, gravitation))
                continue;
            if (auto* p = dynamic_cast<PowerUp*>(a.get())) p->triggered = true;
            target(*a);
            ++g;
        }
    // Runs before the partner is appended, which is why the partner gets its destination
    // separately.
    for (auto& a : gravitation) a->destination = atoms[carrier.col][carrier.row];
    if (partner) {
        target(*partner);
        partner->destination = atoms[carrier.col][carrier.row];
        gravitation.push_back(partner);
    }
    // Reports only pieces the sweep added, as the area number, with no colour count.
    board().setSingularityScore(0, g);
}

void SingularityPowerUp::getDestroyAtomsFromBlastCombo(PowerUp& singularity, AtomList& destroy) {
    board().setSingularityScore(0, destroyAoEAtoms(singularity, destroy));
    board().processAoEAtom(singularity);
}

void SingularityPowerUp::getDestroyAtomsFromUnstableCombo(PowerUp& singularity, AtomList& destroy) {
    // The setting is a half width: 2 would mean 5 by 5 cells around the singularity.
    board().setSingularityScore(0, destroySquare(singularity, LevelConfig::current().combo.unstableSingularityAoEStart, destroy));
    board().processAoEAtom(singularity);
}

void SingularityPowerUp::getDestroyAtomsFromSingularityCombo(PowerUp& carrier, AtomList& destroy) {
    board().setSingularityScore(
        0, destroySquare(carrier, LevelConfig::current().combo.singularitySingularityAoEStart, destroy));
    board().processAoEAtom(carrier);
}

SingularityPowerUp::SingularityPowerUp() : singularityType(LevelConfig::current().singularityAtomType) {}

AtomList SingularityPowerUp::getDestroyAtoms() {
    // A type still equal to the configured default means no colour was chosen, so the piece's
    // earlier colour is used for the sweep.
    if (singularityType == LevelConfig::current().singularityAtomType) singularityType = originalAtomType;
    AtomList list;
    const BoardActions& b = board();
    const auto& atoms = b.atoms();
    for (int c = 0; c < b.totalCols(); ++c)
        for (int r = 0; r < b.totalRows(); ++r) {
            const AtomPtr& a = atoms[c][r];
            if (a && a->ready() && a->type() == singularityType && !Atom::isDropper(*a)) {
                a->destroyType = DestroyType::POWER_UP;
                list.push_back(a);
            }
        }
    // Must be read before the area is added to the same list. With 8 pieces of the colour, 2 of
    // them inside the full 3 by 3 area, the score gets 8 and at most 7.
    const int t = static_cast<int>(list.size());
    const int area = destroyAoEAtoms(*this, list);
    board().setSingularityScore(t, area);
    board().processAoEAtom(*this);
    return list;
}

} // namespace quarklab
