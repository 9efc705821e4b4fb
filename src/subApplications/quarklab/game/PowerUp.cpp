/*
 * Draws power-ups and decides what a swap of two pieces sets off. processPowerUps sends two
 * power-ups to combine(), which picks a combination from the OR of their kinds, and otherwise
 * gives a singularity the colour it was swapped with. The result lists the pieces to destroy at
 * once; combinations with a singularity also start a motion or fill the conversion queue through
 * BoardActions. An engine must therefore be installed before such a swap or the drawing of an
 * overlay.
 */
#include "subApplications/quarklab/game/PowerUp.hpp"

#include "subApplications/quarklab/constants/AssetName.hpp"
#include "subApplications/quarklab/constants/Types.hpp"
#include "subApplications/quarklab/data/DataModel.hpp"
#include "subApplications/quarklab/data/LevelConfig.hpp"
#include "subApplications/quarklab/data/LevelInfo.hpp"
#include "subApplications/quarklab/game/SingularityPowerUp.hpp"
#include "subApplications/quarklab/interaces/IGameApplication.hpp"
#include "subApplications/quarklab/game/BoardActions.hpp"
#include "subApplications/quarklab/utils/References.hpp"

namespace quarklab {

void PowerUp::setPowerType(PowerUpKind powerType) {
    powerType_ = powerType;
    drawSkin();
}

void PowerUp::drawSkin() {
    auto* game = References::gameScreen;
    if (!game) return;
    if (overlay_ && overlay_->parent()) removeChild(overlay_.get());
    overlay_.reset();
    const int singularityType = LevelConfig::current().singularityAtomType;
    // A singularity is known by its power type or by its colour type; either one sends it past
    // this branch to a picture of its own.
    if (powerType_ != PowerUpKind::Singularity && type_ != singularityType) {
        // A plain piece of its colour under the overlay of its power type.
        Atom::drawSkin();
        if (auto picture = BoardActions::get().getStaticGraphic(powerType_)) {
            overlay_ = std::make_shared<rt::Bitmap>(picture, true);
            overlay_->setX(-overlay_->width() / 2);
            overlay_->setY(-overlay_->height() / 2);
            addChild(overlay_);
            setStaticGraphicVisibility(true);
        }
        return;
    }
    // The singularity's type reads entry 0 and other types index the list directly, so type 3
    // reads entry 3; an index outside the list leaves the skin empty.
    const int k = type_ == singularityType ? 0 : type_;
    const auto& details = Config::get("PowerUpDetails");
    std::string skin;
    if (details.is_array() && k >= 0 && k < static_cast<int>(details.size())) {
        const auto& e = details[static_cast<std::size_t>(k)];
        const std::string key = std::string(AssetName::PREFIX_POWER_UP_SKIN) + std::to_string(kindCode(powerType_));
        if (e.is_object())
            if (auto it = e.find(key); it != e.end() && it->is_string()) skin = it->get<std::string>();
    }
    skinName_ = skin;
    setSkinBitmap(skin.empty() ? nullptr : game->getScaledAsset(skin));
}

namespace {

bool trueColour(int type) {
    const auto& level = DataModel::currentLevelInfo();
    return level && level->isColour(type);
}

void hostSequence(const char* key) {
    // A sequence absent from the configuration is skipped.
    const HostSequence* s = LevelConfig::current().hostSequence(key);
    if (References::gameScreen && s) References::gameScreen->doHostSequence(s->name, s->priority);
}

// Two swapped power-ups: the combination named by the OR of their kinds.
AtomList combine(const AtomPtr& firstAtom, const AtomPtr& secondAtom) {
    using K = PowerUpKind;
    auto& first = static_cast<PowerUp&>(*firstAtom);
    auto& second = static_cast<PowerUp&>(*secondAtom);
    AtomList out;
    const PowerUpFlags pair = first.powerType() | second.powerType();
    const PowerUpFlags blasts = PowerUpFlags::blasts();
    auto carry = [&](PowerUpKind role) {
        hostSequence("SequenceCombo");
        first.setComboType(role);
        // The second piece is marked as fired and left out of the list, so the first alone carries
        // the combination.
        second.triggered = true;
        out.push_back(firstAtom);
    };
    // The order of the tests matters: pairs of blasts and pairs of unstable pieces are gone before
    // the third test, which therefore means one of each.
    if (pair.within(blasts)) {
        carry(K::ComboBlast);
    } else if (pair == K::Unstable) {
        carry(K::ComboUnstableUnstable);
    } else if (pair.within(blasts | K::Unstable)) {
        carry(K::ComboBlastUnstable);
    } else if (pair == K::Singularity) {
        hostSequence("SequenceSingularitySingularity");
        first.setComboType(PowerUpKind::ComboSingularitySingularity);
        first.triggered = true;
        second.triggered = true;
        // Captures nothing; the carrier comes in as an argument, so the stored function does not
        // keep its own piece alive.
        first.singularityComboAtoms = [](PowerUp& carrier) {
            AtomList list;
            SingularityPowerUp::getDestroyAtomsFromSingularityCombo(carrier, list);
            return list;
        };
        AtomList gravitation;
        SingularityPowerUp::getSingularityComboAtoms(first, gravitation, secondAtom);
        // The returned list stays empty here: the destruction waits for the pull, through the
        // function stored above.
        BoardActions::get().animateAtoms(MoveKind::Gravitate, std::move(gravitation));
    } else if (pair.has(K::Singularity) && pair.within(blasts | K::Unstable | K::Singularity)) {
        hostSequence("SequenceSingularityOther");
        // Read before setComboType below overwrites the power type.
        const bool firstIsSingularity = first.powerType() == PowerUpKind::Singularity;
        const AtomPtr& singularityAtom = firstIsSingularity ? firstAtom : secondAtom;
        // The unchecked cast relies on the Singularity kind being given to SingularityPowerUp
        // objects only.
        auto& singularity = static_cast<SingularityPowerUp&>(*singularityAtom);
        PowerUp& partner = firstIsSingularity ? second : first;
        singularity.singularityType = partner.type();
        QueueList queue;
        if (pair.has(K::Unstable)) {
            singularity.setComboType(PowerUpKind::ComboUnstableSingularity);
            SingularityPowerUp::getUnstableComboAtoms(singularity, out, queue, partner);
        } else {
            singularity.setComboType(PowerUpKind::ComboBlastSingularity);
            SingularityPowerUp::getBlastComboAtoms(singularity, out, queue);
        }
        singularity.queued = true;
        for (auto& entry : queue) BoardActions::get().queueAtEnd(std::move(entry));
        // Put at the front after the other entries went to the end, so the singularity comes ahead
        // of them.
        BoardActions::get().queueAtFront({singularityAtom});
    }
    // Otherwise a piece is already in a combined role: nothing combines.
    return out;
}

} // namespace

AtomList PowerUp::processPowerUps(const AtomList& atoms) {
    AtomList out;
    if (atoms.size() != 2 || !atoms[0] || !atoms[1]) return out;
    auto* first = dynamic_cast<PowerUp*>(atoms[0].get());
    auto* second = dynamic_cast<PowerUp*>(atoms[1].get());
    if (first && second) return combine(atoms[0], atoms[1]);
    // A null first casts to null and falls through to the mirrored test. The partner must pass
    // trueColour, or the list stays empty; the singularity is returned without its partner.
    if (auto* s = dynamic_cast<SingularityPowerUp*>(first); s && s->powerType() == PowerUpKind::Singularity &&
                                                            trueColour(atoms[1]->type())) {
        s->singularityType = atoms[1]->type();
        out.push_back(atoms[0]);
    } else if (auto* s2 = dynamic_cast<SingularityPowerUp*>(second);
               s2 && s2->powerType() == PowerUpKind::Singularity && trueColour(atoms[0]->type())) {
        s2->singularityType = atoms[0]->type();
        out.push_back(atoms[1]);
    }
    return out;
}

void PowerUp::setAtomQueueProp(const AtomList& atoms, bool queued) {
    // Plain pieces and null entries fail the cast and are passed over.
    for (const auto& a : atoms)
        if (auto* p = dynamic_cast<PowerUp*>(a.get())) p->queued = queued;
}

} // namespace quarklab
