// What power-ups destroy when they fire alone, and the pair rule of a swap.

#include "subApplications/quarklab/game/PowerUp.hpp"

#include <algorithm>
#include <cmath>

#include "runtime/platform/Random.hpp"
#include "subApplications/quarklab/constants/Types.hpp"
#include "subApplications/quarklab/data/DataModel.hpp"
#include "subApplications/quarklab/data/LevelInfo.hpp"
#include "subApplications/quarklab/interaces/IGameApplication.hpp"
#include "subApplications/quarklab/managers/AtomMover.hpp"
#include "subApplications/quarklab/managers/AtomSynthesizer.hpp"
#include "subApplications/quarklab/managers/GameManager.hpp"
#include "subApplications/quarklab/managers/SoundManager.hpp"
#include "subApplications/quarklab/managers/ScoreManager.hpp"
#include "subApplications/quarklab/managers/TileManager.hpp"
#include "subApplications/quarklab/utils/References.hpp"

namespace quarklab {

namespace {

using GM = GameManager;

// Compares by address, so two pieces of the same colour still count as different pieces.
bool inList(const AtomList& list, const Atom* a) {
    return std::any_of(list.begin(), list.end(), [a](const AtomPtr& p) { return p.get() == a; });
}

// Answers false while no level is loaded, so callers then treat no type as a colour.
bool trueColour(int type) {
    const auto& level = DataModel::currentLevelInfo();
    return level && level->isColour(type);
}

// A position without a tile counts as not blocked; only a tile that holds a blocker answers true.
bool blockedCell(int col, int row) {
    const Tile* t = GM::tileAt(col, row);
    return t && t->blocker();
}

// Reads a tuning number from the ComboData section and cuts it to an int; the fallback is what
// applies when the configuration gives none. Callers clamp the result themselves, since a negative
// number passes through here.
int combo(const char* key, int fallback) {
    return static_cast<int>(Config::number("ComboData", key, fallback));
}

// Draws one of the candidates (floor(r * m)) and removes it from them.
AtomPtr draw(AtomList& candidates) {
    // The list must not be empty, because size() - 1 would wrap around; callers cap their draw
    // count at the list's size for this reason. With 5 candidates a random value of 0.5 gives
    // floor(2.5), so index 2.
    auto at = static_cast<std::size_t>(std::floor(rt::random() * static_cast<double>(candidates.size())));
    // Keeps the index in range should the random source return 1.0: with 5 candidates that would
    // give 5, which is cut to 4.
    at = std::min(at, candidates.size() - 1);
    AtomPtr chosen = candidates[at];
    // Removing the piece makes repeated draws run without replacement, so one piece cannot be
    // converted twice.
    candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(at));
    return chosen;
}

int randomBlast() {
    return AtomSynthesizer::randRange(1, 2) == 1 ? PowerUpType::BLAST_HORIZONTAL : PowerUpType::BLAST_VERTICAL;
}

// The cells of the square of half width `half` around the piece, column by
// column, through the area rule.
int destroySquare(const Atom& centre, int half, AtomList& list) {
    // A negative half width counts as 0, which leaves the centre cell alone. Half width 1 covers 3
    // by 3 cells and 2 covers 5 by 5.
    half = std::max(0, half);
    int n = 0;
    for (int c = centre.col - half; c <= centre.col + half; ++c)
        for (int r = centre.row - half; r <= centre.row + half; ++r) n += ExplodingPowerUp::addAtomToDestroyList(c, r, list);
    // Counts the pieces added by this call, not the cells visited: cells off the board, empty
    // cells, flasks, pieces that are not ready and pieces already in the list add 0.
    return n;
}

// Sets the grouping flags for both directions together with the queue flag.
// PowerUp::setAtomQueueProp later clears only the queue flag, so the grouping flags outlast it.
void markQueued(PowerUp& p) {
    p.queued = true;
    p.groupedHorizontal = p.groupedVertical = true;
}

// Ready pieces of the colour on cells without a blocker, flasks left out.
AtomList colourCandidates(int colour) {
    AtomList out;
    for (int c = 0; c < GM::_totalCols; ++c)
        for (int r = 0; r < GM::_totalRows; ++r) {
            const AtomPtr& a = GM::_atoms[c][r];
            // The null test has to stand first, since a cell can be empty and the other tests read
            // the piece.
            if (a && a->ready() && a->type() == colour && !blockedCell(c, r) && !Atom::isDropper(*a))
                out.push_back(a);
        }
    return out;
}

// Shared by both singularity pairs: converts the drawn pieces of the
// colour, queues each as its own entry, and returns the one drawn to fire
// at once.
AtomList convertColour(SingularityPowerUp& singularity, int colour, int count, bool toUnstable, QueueList& queue) {
    // Stores the colour on the singularity too, so a later getDestroyAtoms sweeps the same colour
    // that is converted here.
    singularity.singularityType = colour;
    AtomList candidates = colourCandidates(colour);
    const int n = static_cast<int>(candidates.size());
    // A count of -1 means every candidate; other values are clamped. With 7 candidates, -1 gives
    // 7, 4 gives 4, 20 gives 7 and -2 gives 0.
    const int c = count == -1 ? n : std::min(std::max(0, count), n);
    for (int i = 0; i < c; ++i) {
        AtomPtr a = draw(candidates);
        const int kind = a->powerType();
        const bool blast = kind == PowerUpType::BLAST_HORIZONTAL || kind == PowerUpType::BLAST_VERTICAL;
        // A piece that already is of the wanted kind is kept as it is: an unstable one when
        // converting to unstable, a blast of either direction when converting to blasts. Other
        // power-ups of the colour are converted like plain pieces.
        if (toUnstable ? kind != PowerUpType::UNSTABLE : !blast)
            GM::placePowerUp(a, toUnstable ? PowerUpType::UNSTABLE : randomBlast());
        // Reads the cell again instead of using the drawn pointer, so the flags below land on the
        // piece that stands on the board after the placement.
        const AtomPtr& now = GM::_atoms[a->col][a->row];
        auto* p = dynamic_cast<PowerUp*>(now.get());
        if (!p) continue;
        markQueued(*p);
        // Set after the placement, because the piece first has to be an unstable power-up before
        // it takes its role in the pair.
        if (toUnstable) p->setPowerType(ComboType::CONVERT_UNSTABLE_SINGULARITY);
        p->destroyType = DestroyType::POWER_UP;
        queue.push_back({now});
    }
    AtomList out;
    // Without any converted piece there is nothing to fire at once, and the index below would have
    // no valid value.
    if (queue.empty()) return out;
    const auto at = std::min(static_cast<std::size_t>(std::floor(rt::random() * static_cast<double>(queue.size()))),
                             queue.size() - 1);
    // The entry is copied out before the erase and leaves the queue, so the same piece is not
    // fired now and again from the queue. Of 5 converted pieces, 1 is returned and 4 stay queued.
    out = queue[at];
    queue.erase(queue.begin() + static_cast<std::ptrdiff_t>(at));
    // The returned piece fires now, so the queue flag set by markQueued has to be taken back.
    PowerUp::setAtomQueueProp(out, false);
    return out;
}

} // namespace

// Collects the four diagonal neighbours of the carrier for destruction, then turns random plain
// pieces elsewhere into blasts that wait in the queue.
void UnstablePowerUp::getBlastComboAtoms(PowerUp& carrier, AtomList& destroy, QueueList& queue) {
    const int d = destroyAoEAtomsDiagonal(carrier.col, carrier.row, destroy);
    // The score is only set when a diagonal neighbour was really added; a carrier with four empty
    // or ineligible corners leaves it untouched.
    if (d > 0) ScoreManager::setUnstableScore(d);
    TileManager::processSmokesDiagonal(carrier);
    AtomList candidates;
    for (int c = 0; c < GM::_totalCols; ++c)
        for (int r = 0; r < GM::_totalRows; ++r) {
            const AtomPtr& a = GM::_atoms[c][r];
            // Leaves out the carrier's whole column and row, pieces already marked for
            // destruction, and existing power-ups. The null test comes before the tests that read
            // the piece.
            if (c == carrier.col || r == carrier.row || !a || !a->ready() || inList(destroy, a.get()) ||
                a->isPowerUp() || blockedCell(c, r) || Atom::isDropper(*a))
                continue;
            candidates.push_back(a);
        }
    // Capped by the candidates, so draw is never called on an empty list: a setting of 4 with 2
    // candidates converts 2.
    const int n = std::min(std::max(0, combo("BlastUnstableConverCount", 4)), static_cast<int>(candidates.size()));
    AtomList entry;
    for (int i = 0; i < n; ++i) {
        auto p = GM::placePowerUp(draw(candidates), randomBlast());
        markQueued(*p);
        entry.push_back(p);
    }
    // All the new blasts share one queue entry, unlike the unstable pair, where each piece gets
    // its own. The entry is pushed even when it is empty.
    queue.push_back(std::move(entry));
}

// Destroys a square around the carrier and converts random plain pieces outside it into unstable
// ones, each queued to act by itself.
void UnstablePowerUp::getDestroyAtomsFromUnstableCombo(PowerUp& carrier, AtomList& destroy, QueueList& queue) {
    // The default half width of 2 covers 5 by 5 cells, so at most 25 pieces; with the carrier in a
    // corner of the board only 9 of those cells exist.
    const int n = destroySquare(carrier, combo("UnstableUnstableAoEStart", 2), destroy);
    ScoreManager::setUnstableScore(n);
    TileManager::processAoEAtom(carrier);
    // Gathered after the square is filled, so that inList can keep pieces about to be destroyed
    // from being converted. Pieces on blocked cells stay eligible here, which differs from the
    // blast pair.
    AtomList candidates;
    for (int c = 0; c < GM::_totalCols; ++c)
        for (int r = 0; r < GM::_totalRows; ++r) {
            const AtomPtr& a = GM::_atoms[c][r];
            if (a && a->ready() && !inList(destroy, a.get()) && !a->isPowerUp() && !Atom::isDropper(*a))
                candidates.push_back(a);
        }
    const int k = std::min(std::max(0, combo("UnstableUnstableConvertCount", 4)), static_cast<int>(candidates.size()));
    for (int i = 0; i < k; ++i) {
        auto p = GM::placePowerUp(draw(candidates), PowerUpType::UNSTABLE);
        markQueued(*p);
        // Replaces the plain unstable role with the converted one, once the piece is in place.
        p->setPowerType(ComboType::CONVERT_UNSTABLE_UNSTABLE);
        p->destroyType = DestroyType::POWER_UP;
        queue.push_back({p});
    }
}

// A converted piece takes only the 3 by 3 cells around itself and adds no random pieces, unlike
// getDestroyAtoms, so one conversion does not spread into further random hits.
void UnstablePowerUp::getDestroyAtomsFromConvert(PowerUp& piece, AtomList& destroy) {
    ScoreManager::setUnstableScore(destroyAoEAtoms(piece, destroy));
    TileManager::processAoEAtom(piece);
}

void SingularityPowerUp::getBlastComboAtoms(SingularityPowerUp& singularity, AtomList& destroy, QueueList& queue) {
    // The partner is the other piece of the pair; its colour was set by the caller.
    AtomList now = convertColour(singularity, singularity.singularityType,
                                 combo("BlastSingularityConvertCount", -1), false, queue);
    // Appends to the list, so pieces the caller already put there stay. At most one converted
    // piece arrives this way; the others wait in the queue.
    destroy.insert(destroy.end(), now.begin(), now.end());
}

void SingularityPowerUp::getUnstableComboAtoms(SingularityPowerUp& singularity, AtomList& destroy, QueueList& queue,
                                               PowerUp&) {
    AtomList now = convertColour(singularity, singularity.singularityType,
                                 combo("UnstableSingularityConvertCount", -1), true, queue);
    destroy.insert(destroy.end(), now.begin(), now.end());
}

// Picks several colours, gathers their pieces into the gravitation list and gives each a flight
// path from its own place to the carrier. The pieces are only listed and marked here; the caller
// starts the animation.
void SingularityPowerUp::getSingularityComboAtoms(PowerUp& carrier, AtomList& gravitation, const AtomPtr& partner) {
    // Colour choice over the configuration's colour list; flasks never count.
    const auto& details = Config::get("AtomDetails");
    // Holds indices into AtomDetails, which are compared with type() further down, so an entry's
    // position in that list is its colour number.
    std::vector<int> eligible;
    if (details.is_array())
        for (std::size_t i = 0; i < details.size(); ++i)
            if (details[i].value("skin", std::string()).find("DropFlask") == std::string::npos)
                eligible.push_back(static_cast<int>(i));
    // Never asks for more colours than there are eligible ones, otherwise the draws could not
    // reach the goal.
    const int wanted = std::min(std::max(0, combo("SingularitySingularityTypeCount", 3)),
                                static_cast<int>(eligible.size()));
    std::vector<int> chosen;
    const int size = details.is_array() ? static_cast<int>(details.size()) : 0;
    // Draws are bounded: once they run out the remaining colours are taken in
    // list order, so a short or scripted random source cannot stall the move.
    for (int tries = 0; static_cast<int>(chosen.size()) < wanted && tries < 100 * size; ++tries) {
        // Draws over the whole list, not only the eligible entries, so flask entries and repeats
        // are rejected below and cost one try. A list of 6 entries allows 600 tries.
        const int at = std::min(static_cast<int>(std::floor(rt::random() * size)), size - 1);
        if (std::find(eligible.begin(), eligible.end(), at) == eligible.end()) continue;
        if (std::find(chosen.begin(), chosen.end(), at) != chosen.end()) continue;
        chosen.push_back(at);
    }
    for (int e : eligible) {
        if (static_cast<int>(chosen.size()) >= wanted) break;
        if (std::find(chosen.begin(), chosen.end(), e) == chosen.end()) chosen.push_back(e);
    }
    auto target = [&carrier](Atom& a) {
        // Takes the positions at this moment, so the path starts where the piece is now shown and
        // ends where the carrier is shown.
        a.fallXStart = a.x();
        a.fallYStart = a.y();
        a.fallXEnd = carrier.x();
        a.fallYEnd = carrier.y();
    };
    int g = 0;
    for (int c = 0; c < GM::_totalCols; ++c)
        for (int r = 0; r < GM::_totalRows; ++r) {
            const AtomPtr& a = GM::_atoms[c][r];
            // addAtomToDestroyList has to be the last test: it marks the piece and appends it,
            // which must not happen for a piece that another test rejects.
            if (!a || std::find(chosen.begin(), chosen.end(), a->type()) == chosen.end() || blockedCell(c, r) ||
                Atom::isDropper(*a) || !addAtomToDestroyList(c, r, gravitation))
                continue;
            // Power-ups among the gathered pieces are marked as triggered, as combine does with
            // the two swapped ones.
            if (auto* p = dynamic_cast<PowerUp*>(a.get())) p->triggered = true;
            target(*a);
            ++g;
        }
    // Each gathered piece is told which piece it flies to: the one standing in the carrier's cell.
    for (auto& a : gravitation) a->destination = GM::_atoms[carrier.col][carrier.row];
    if (partner) {
        // The partner gets the same path and destination by hand, because it joins the list after
        // the sweep and its own colour need not be among the chosen ones.
        target(*partner);
        partner->destination = GM::_atoms[carrier.col][carrier.row];
        gravitation.push_back(partner);
    }
    // Pieces the sweep added go in as the second number; the first, which getDestroyAtoms uses for
    // its colour count, stays 0.
    ScoreManager::setSingularityScore(0, g);
}

void SingularityPowerUp::getDestroyAtomsFromBlastCombo(PowerUp& singularity, AtomList& destroy) {
    ScoreManager::setSingularityScore(0, destroyAoEAtoms(singularity, destroy));
    TileManager::processAoEAtom(singularity);
}

void SingularityPowerUp::getDestroyAtomsFromUnstableCombo(PowerUp& singularity, AtomList& destroy) {
    // With the default half width of 2 this is a 5 by 5 square, against the 3 by 3 of the blast
    // pair.
    ScoreManager::setSingularityScore(0, destroySquare(singularity, combo("UnstableSingularityAoEStart", 2), destroy));
    TileManager::processAoEAtom(singularity);
}

void SingularityPowerUp::getDestroyAtomsFromSingularityCombo(PowerUp& carrier, AtomList& destroy) {
    // The default half width of 3 covers 7 by 7 cells, so up to 49 pieces.
    ScoreManager::setSingularityScore(
        0, destroySquare(carrier, combo("SingularitySingularityAoEStart", 3), destroy));
    TileManager::processAoEAtom(carrier);
}

// The one rule for area damage. It returns whether the piece was newly added, and callers sum
// these results as 0 or 1, so overlapping areas do not count a piece twice.
bool ExplodingPowerUp::addAtomToDestroyList(int col, int row, AtomList& list) {
    // The range test must come before the board is indexed, since callers pass neighbours of edge
    // cells without checking, such as column -1.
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
    // Separate statements fix the order in which pieces enter the list: row - 1, the two side
    // cells, then row + 1.
    int n = addAtomToDestroyList(col, row - 1, list);
    n += addAtomToDestroyList(col - 1, row, list);
    n += addAtomToDestroyList(col + 1, row, list);
    n += addAtomToDestroyList(col, row + 1, list);
    return n;
}

// Covers 3 by 3 cells: corners, then sides, then the piece itself. The count is at most 9, or 4
// for a piece in a corner of the board.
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
            // Other power-ups may be hit here, whereas the pair rules that convert pieces leave
            // them out.
            if (a && a->ready() && !inList(list, a.get()) && !Atom::isDropper(*a)) candidates.push_back(a);
        }
    const int k = std::min(std::max(0, Config::integer("UnstableRandomCount", 4)), static_cast<int>(candidates.size()));
    for (int i = 0; i < k; ++i) {
        const auto at = static_cast<std::size_t>(std::floor(rt::random() * static_cast<double>(candidates.size())));
        AtomPtr chosen = candidates[at];
        // Random hits bypass addAtomToDestroyList, so the destroy type has to be set by hand.
        chosen->destroyType = DestroyType::POWER_UP;
        list.push_back(chosen);
        candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(at));
        ++n;
    }
    // The score counts both parts: 9 pieces of a full area and 4 random ones make 13.
    ScoreManager::setUnstableScore(n);
    TileManager::processAoEAtom(*this);
    return list;
}

SingularityPowerUp::SingularityPowerUp() : singularityType(Config::integer("SingularityAtomType", 100)) {}

AtomList SingularityPowerUp::getDestroyAtoms() {
    // The configured singularity type stands for no chosen colour. The piece then falls back on
    // the colour it had before; a swap with a coloured piece or a pair has already replaced the
    // value.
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
    // Taken before the area is added, so the two score numbers stay apart. Pieces of the colour
    // that lie next to the singularity are in the list already and are not counted again in the
    // area.
    const int t = static_cast<int>(list.size());
    const int area = destroyAoEAtoms(*this, list);
    ScoreManager::setSingularityScore(t, area);
    TileManager::processAoEAtom(*this);
    return list;
}

namespace {

void hostSequence(const char* key) {
    const auto& host = Config::get("HostData");
    // Does nothing without a game screen or without an entry for the key, so a swap works the same
    // when no host is configured.
    if (!GM::_gameScreen || !host.is_object() || !host.contains(key)) return;
    GM::_gameScreen->doHostSequence(host[key].value("name", std::string()), host[key].value("priority", 0));
}

// Two swapped power-ups: the combination named by the OR of their kinds.
AtomList combine(const AtomPtr& firstAtom, const AtomPtr& secondAtom) {
    // These casts are unchecked: processPowerUps calls this only after both pieces passed a
    // dynamic_cast to PowerUp.
    auto& first = static_cast<PowerUp&>(*firstAtom);
    auto& second = static_cast<PowerUp&>(*secondAtom);
    AtomList out;
    // Each base kind has its own bit, so the OR does not depend on the swap order: 4 with 4 stays
    // 4, 1 with 4 gives 5, and 8 with 4 gives 12. It is read before setComboType gives a piece its
    // combined role.
    const int code = first.powerType() | second.powerType();
    // For pairs in which one piece acts for both: the first takes the combined role and is
    // returned to fire, the second is only marked as triggered.
    auto carry = [&](int comboCode) {
        hostSequence("SequenceCombo");
        first.setComboType(comboCode);
        second.triggered = true;
        out.push_back(firstAtom);
    };
    switch (code) {
    case 1:
    case 2:
    case 3: carry(ComboType::COMBO_BLAST); break;
    case 4: carry(ComboType::COMBO_UNSTABLE_UNSTABLE); break;
    case 5:
    case 6: carry(ComboType::COMBO_BLAST_UNSTABLE); break;
    case 8: {
        hostSequence("SequenceSingularitySingularity");
        first.setComboType(ComboType::COMBO_SINGULARITY_SINGULARITY);
        first.triggered = true;
        second.triggered = true;
        // Stores what the carrier will destroy later. It captures nothing and gets the carrier as
        // an argument, so it does not hold references to the locals of this call.
        first.singularityComboAtoms = [](PowerUp& carrier) {
            AtomList list;
            SingularityPowerUp::getDestroyAtomsFromSingularityCombo(carrier, list);
            return list;
        };
        AtomList gravitation;
        SingularityPowerUp::getSingularityComboAtoms(first, gravitation, secondAtom);
        // The list returned for this pair stays empty, because the pieces first fly to the
        // carrier; the square around it comes from the stored function.
        AtomMover::animateAtoms(AtomMoveType::TYPE_GRAVITATE, std::move(gravitation));
        break;
    }
    case 9:
    case 10:
    case 12: {
        hostSequence("SequenceSingularityOther");
        const bool firstIsSingularity = first.powerType() == PowerUpType::SINGULARITY;
        const AtomPtr& singularityAtom = firstIsSingularity ? firstAtom : secondAtom;
        auto& singularity = static_cast<SingularityPowerUp&>(*singularityAtom);
        PowerUp& partner = firstIsSingularity ? second : first;
        // The partner's colour has to be set before the pair methods run, since they read
        // singularityType as the colour to convert.
        singularity.singularityType = partner.type();
        QueueList queue;
        if (code == 12) {
            singularity.setComboType(ComboType::COMBO_UNSTABLE_SINGULARITY);
            SingularityPowerUp::getUnstableComboAtoms(singularity, out, queue, partner);
        } else {
            singularity.setComboType(ComboType::COMBO_BLAST_SINGULARITY);
            SingularityPowerUp::getBlastComboAtoms(singularity, out, queue);
        }
        singularity.queued = true;
        // The remaining converted pieces go to the end, then the singularity goes to the front, so
        // it comes before them. With 5 converted pieces, 1 is in the returned list, 4 are queued
        // and the singularity leads.
        for (auto& entry : queue) GM::queueAtEnd(std::move(entry));
        GM::queueAtFront({singularityAtom});
        break;
    }
    default: break;  // a piece already in a combined role
    }
    return out;
}

} // namespace

// Decides what a swap of two pieces fires. Two power-ups go to combine; a singularity with a
// coloured piece takes that colour; every other pair, or a list that is not exactly two real
// pieces, gives an empty list.
AtomList PowerUp::processPowerUps(const AtomList& atoms) {
    AtomList out;
    if (atoms.size() != 2 || !atoms[0] || !atoms[1]) return out;
    auto* first = dynamic_cast<PowerUp*>(atoms[0].get());
    auto* second = dynamic_cast<PowerUp*>(atoms[1].get());
    if (first && second) return combine(atoms[0], atoms[1]);
    // The cast alone is not enough: a singularity that already took a combined role has another
    // power type and must not be given a new colour.
    if (auto* s = dynamic_cast<SingularityPowerUp*>(first); s && s->powerType() == PowerUpType::SINGULARITY &&
                                                            trueColour(atoms[1]->type())) {
        s->singularityType = atoms[1]->type();
        // Only the singularity is returned; the coloured piece is found by its own sweep in
        // getDestroyAtoms.
        out.push_back(atoms[0]);
    } else if (auto* s2 = dynamic_cast<SingularityPowerUp*>(second);
               s2 && s2->powerType() == PowerUpType::SINGULARITY && trueColour(atoms[0]->type())) {
        s2->singularityType = atoms[0]->type();
        out.push_back(atoms[1]);
    }
    return out;
}

void PowerUp::setAtomQueueProp(const AtomList& atoms, bool queued) {
    // Plain pieces in the list are skipped, so mixed lists may be passed.
    for (const auto& a : atoms)
        if (auto* p = dynamic_cast<PowerUp*>(a.get())) p->queued = queued;
}

} // namespace quarklab
