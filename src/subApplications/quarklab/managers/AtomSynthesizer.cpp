/*
 * Makes pieces and power-ups and draws piece types at random, weighted by the colour odds and by
 * what lies on the board. init counts the level's colours and takes their odds from the
 * configuration, and updateActiveAtomCount recounts the board. getRandomTypeSeeded turns both into
 * a type through colourBounds, so init has to run before draws can give anything but type 0 or a
 * flask. setDifficulty changes the odds in the level and in the configuration, where the next init
 * finds them again. The create methods use none of this shared state.
 */
#include "subApplications/quarklab/managers/AtomSynthesizer.hpp"

#include <cmath>

#include "runtime/platform/Random.hpp"
#include "subApplications/quarklab/constants/Types.hpp"
#include "subApplications/quarklab/data/DataModel.hpp"
#include "subApplications/quarklab/data/LevelConfig.hpp"
#include "subApplications/quarklab/data/LevelInfo.hpp"
#include "subApplications/quarklab/game/BlastPowerUp.hpp"
#include "subApplications/quarklab/game/SingularityPowerUp.hpp"
#include "subApplications/quarklab/game/UnstablePowerUp.hpp"
#include "subApplications/quarklab/managers/GameManager.hpp"
#include "subApplications/quarklab/utils/References.hpp"

namespace quarklab {

int AtomSynthesizer::atomCount = 0;
// Pieces per colour, held as doubles because init fills in an even share that need not be whole.
std::vector<double> AtomSynthesizer::atomCounts;
int AtomSynthesizer::totalAvailableAtomSpots = 0;
int AtomSynthesizer::seedsGenerated = 1;

namespace {

// The configuration's AtomDetails entry with this skin, or nullptr.
rt::json::Value* configEntry(const std::string& skin) {
    // The pointer returned leads into configInfo itself, so it is good only until the AtomDetails
    // array is changed.
    auto& details = References::configInfo["AtomDetails"];
    if (!details.is_array()) return nullptr;
    for (auto& e : details)
        if (e.is_object() && e.value("skin", std::string()) == skin) return &e;
    return nullptr;
}

} // namespace

// Colours are the entries whose skin contains the level's atomName. Only their number is kept, and
// colourBounds reads the first atomCount entries, so the colours have to come first in
// atomDetails.
void AtomSynthesizer::init(int totalCols, int totalRows) {
    atomCount = 0;
    if (References::configInfo.is_object() && !References::configInfo.contains("AtomDetails"))
        References::configInfo["AtomDetails"] = rt::json::Value::array();
    if (const auto& level = DataModel::currentLevelInfo()) {
        const std::string& atomName = LevelConfig::current().atomName;
        for (auto& d : level->atomDetails) {
            if (d.skin.find(atomName) == std::string::npos) continue;
            ++atomCount;
            if (auto* e = configEntry(d.skin))
                if (auto p = e->find("initProb"); p != e->end() && p->is_number()) d.initProb = p->get<double>();
        }
    }
    totalAvailableAtomSpots = totalCols * totalRows;
    // Assumes an even board until the first recount: 64 spots and 5 colours give 12.8 each.
    atomCounts.assign(static_cast<std::size_t>(atomCount),
                      atomCount > 0 ? static_cast<double>(totalAvailableAtomSpots) / atomCount : 0.0);
}

// Sets place and fall range but no type, which is left to the caller.
AtomPtr AtomSynthesizer::createAtom(bool ready, int col, int row, double x, double y, double fallXStart,
                                    double fallXEnd, double fallYStart, double fallYEnd) {
    auto a = std::make_shared<Atom>();
    a->setReady(ready);
    a->col = col;
    a->row = row;
    a->setX(x);
    a->setY(y);
    a->fallXStart = fallXStart;
    a->fallXEnd = fallXEnd;
    a->fallYStart = fallYStart;
    a->fallYEnd = fallYEnd;
    return a;
}

// Builds a new object at the source's cell and position and leaves the source as it is; putting
// the result on the board is up to the caller.
std::shared_ptr<PowerUp> AtomSynthesizer::createPowerUpFromAtom(const Atom& source, PowerUpKind kind) {
    std::shared_ptr<PowerUp> p;
    switch (kind) {
    case PowerUpKind::BlastHorizontal:
    case PowerUpKind::BlastVertical: p = std::make_shared<BlastPowerUp>(); break;
    case PowerUpKind::Singularity: p = std::make_shared<SingularityPowerUp>(); break;
    case PowerUpKind::Unstable: p = std::make_shared<UnstablePowerUp>(); break;
    default: p = std::make_shared<PowerUp>(); break;
    }
    const auto* sourcePowerUp = dynamic_cast<const PowerUp*>(&source);
    const bool sourceIsSingularity = dynamic_cast<const SingularityPowerUp*>(&source) != nullptr;
    // A singularity has a type of its own, so the colour it came from is kept in originalAtomType.
    // When the source is itself a singularity, that stored colour is passed on, otherwise it would
    // be lost after one conversion.
    if (kind == PowerUpKind::Singularity) {
        p->setType(LevelConfig::current().singularityAtomType);
        p->originalAtomType = sourceIsSingularity ? sourcePowerUp->originalAtomType : source.type();
    } else {
        p->setType(sourceIsSingularity ? sourcePowerUp->originalAtomType : source.type());
    }
    p->setPowerType(kind);
    p->setReady(true);
    p->setX(source.x());
    p->setY(source.y());
    p->col = source.col;
    p->row = source.row;
    return p;
}

// Without a secondaryType the kind is None, which gives a plain PowerUp.
std::shared_ptr<PowerUp> AtomSynthesizer::createSecondaryPowerUp(const PowerUp& powerUp) {
    return createPowerUpFromAtom(powerUp, powerUp.secondaryType.value_or(PowerUpKind::None));
}

int AtomSynthesizer::randRange(int min, int max) {
    return static_cast<int>(std::floor(rt::random() * (max - min + 1))) + min;
}

// Each weight is the colour's odds corrected by how far its count is from its share of the grid.
// With 64 spots and five colours at odds 20, S is 100 and a share is 12.8; a colour with 16 pieces
// gets 20 + 20 / 12.8 * (12.8 - 16) = 15, one with 8 pieces gets 27.5.
std::vector<double> AtomSynthesizer::colourBounds() {
    const auto& level = DataModel::currentLevelInfo();
    std::vector<double> bounds;
    if (!level || atomCount <= 0 || static_cast<int>(level->atomDetails.size()) < atomCount) return bounds;
    // S: running sum truncated toward zero after each addition.
    double S = 0;
    for (int k = 0; k < atomCount; ++k) S = std::trunc(S + level->atomDetails[k].initProb);
    if (!(S > 0)) return bounds;
    const double T = totalAvailableAtomSpots;
    std::vector<double> w(static_cast<std::size_t>(atomCount));
    double W = 0;
    for (int k = 0; k < atomCount; ++k) {
        const double p = level->atomDetails[k].initProb;
        const double c = k < static_cast<int>(atomCounts.size()) ? atomCounts[k] : 0;
        const double area = T * (p / S);
        if (area != 0) {
            const double delta = area - c;
            const double unit = p / area;
            w[k] = p + unit * delta;
        } else {
            // No share at all (odds of 0, or an empty grid): the same weight
            // in closed form, without dividing by the zero share.
            w[k] = T > 0 ? 2 * p - S * c / T : p;
        }
        W = std::trunc(W + w[k]);
    }
    if (!(W > 0) || !std::isfinite(W)) return bounds;
    double b = 0;
    for (int k = 0; k < atomCount; ++k) {
        // A colour with more than twice its share has a negative weight, so its bound falls below
        // the one before and the draw loop passes over it.
        b += w[k] / W * 100;
        bounds.push_back(b);
    }
    return bounds;
}

int AtomSynthesizer::getRandomTypeSeeded(bool isFirstGrid) {
    // First-grid draws count too, so they shift the point at which the next flask is due.
    ++seedsGenerated;
    const auto& level = DataModel::currentLevelInfo();
    if (!isFirstGrid && level && level->dropersFrequency != 0 && seedsGenerated % level->dropersFrequency == 0 &&
        GameManager::_gameInfo) {
        for (const auto& d : GameManager::_gameInfo->dropers)
            if (d->quantity() > d->quantityOnStage) {
                // Counted when drawn, so that later draws cannot bring in more than quantity()
                // allows.
                ++d->quantityOnStage;
                return d->typeIndex();
            }
    }
    const int r = randRange(0, 99);
    if (atomCount <= 0) return 0;
    const auto bounds = colourBounds();
    // Even draw: with 5 colours, r = 37 gives 185 / 100 = 1 and r = 99 gives 4.
    if (bounds.empty()) return std::min(atomCount - 1, r * atomCount / 100);
    for (int k = 0; k < atomCount; ++k)
        if (r < bounds[k]) return k;
    return atomCount - 1;
}

void AtomSynthesizer::updateActiveAtomCount(const std::vector<std::vector<AtomPtr>>& atoms) {
    atomCounts.assign(static_cast<std::size_t>(std::max(atomCount, 0)), 0.0);
    for (const auto& column : atoms)
        for (const auto& a : column)
            if (a && a->type() >= 0 && a->type() < atomCount) atomCounts[a->type()] += 1;
}

void AtomSynthesizer::setDifficulty(bool makeItDifficult) {
    const auto& level = DataModel::currentLevelInfo();
    if (!level) return;
    const auto& cfg = LevelConfig::current();
    const double factor = cfg.difficultyFactor;
    const double maxOdds = cfg.difficultyMax;
    const double minOdds = cfg.difficultyMin;
    AtomDetail* taken = nullptr;
    // Colours whose step would reach the limit are passed over, so the next best one moves
    // instead: with a factor of 5 and a maximum of 40, odds of 36 are skipped and 30 becomes 35.
    // On equal odds the first colour wins, and if none can move nothing changes.
    for (int k = 0; k < static_cast<int>(level->atomDetails.size()); ++k) {
        if (!level->isColour(k)) continue;
        auto& d = level->atomDetails[k];
        if (makeItDifficult) {
            if (d.initProb + factor < maxOdds && (!taken || d.initProb > taken->initProb)) taken = &d;
        } else {
            if (d.initProb - factor > minOdds && (!taken || d.initProb < taken->initProb)) taken = &d;
        }
    }
    if (!taken) return;
    taken->initProb += makeItDifficult ? factor : -factor;
    auto& details = References::configInfo["AtomDetails"];
    if (!details.is_array()) return;
    for (auto& e : details)
        if (e.is_object() && e.value("skin", std::string()) == taken->skin) e["initProb"] = taken->initProb;
}

// Odds already changed by setDifficulty stay as they are, both in the level and in the
// configuration.
void AtomSynthesizer::reset() {
    atomCount = 0;
    atomCounts.clear();
    totalAvailableAtomSpots = 0;
    seedsGenerated = 1;
}

} // namespace quarklab
