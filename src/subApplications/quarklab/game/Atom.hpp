#pragma once
// A board piece: a colour, a drop flask or (as PowerUp) a special piece.

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "runtime/display/Bitmap.hpp"
#include "runtime/display/Sprite.hpp"
#include "subApplications/quarklab/constants/Types.hpp"

namespace quarklab {

class Tile;
class Atom;
struct PowerUpMapData;

using AtomPtr = std::shared_ptr<Atom>;
using AtomList = std::vector<AtomPtr>;
// A run: one shared list object, so that membership is by identity.
using Group = std::shared_ptr<AtomList>;

class Atom : public rt::Sprite {
public:
    Atom();
    ~Atom() override = default;

    int type() const { return type_; }
    // Colour or flask: redraws the skin from entry `type` of AtomDetails.
    virtual void setType(int type);

    int col = 0;
    int row = 0;

    bool ready() const { return ready_; }
    virtual void setReady(bool ready) { ready_ = ready; }

    bool groupedHorizontal = false;
    bool groupedVertical = false;

    const std::vector<Group>& groups() const { return groups_; }
    // Appends the run unless that same list object is in already.
    void addGroup(const Group& group);
    void clearGroups() { groups_.clear(); }

    std::string destroyType;  // empty = none
    std::weak_ptr<Tile> destroyTile;
    int assignedMultiplier = 0;
    std::shared_ptr<PowerUpMapData> mapData;
    std::weak_ptr<Atom> destination;

    static constexpr double unset = std::numeric_limits<double>::quiet_NaN();
    double fallXStart = unset;
    double fallXEnd = unset;
    double fallYStart = unset;
    double fallYEnd = unset;

    // Zero for a plain piece; the kind bits of PowerUpType (or a ComboType
    // role) for a power-up.
    virtual PowerUpKind powerType() const { return PowerUpKind::None; }
    bool isPowerUp() const { return powerType() != PowerUpKind::None; }

    void destroy(bool willExitApp = false);

    // Whether the piece's type is the typeIndex of one of the running
    // level's flask counters.
    static bool isDropper(const Atom& atom);

    std::string className() const override { return "Atom"; }
    // Scene dumps show a piece under the picture name of its skin
    // ("BlueAtom", "Singularity", "DropFlask1" ...), with its engine class
    // (piece=) and its cell (col=, row=), so that a player program outside
    // can read the board.
    void describe(rt::Description& d) const override;
    const std::string& skinName() const { return skinName_; }

protected:
    virtual void drawSkin();
    void setSkinBitmap(std::shared_ptr<rt::BitmapData> data);

    int type_ = -1;
    bool ready_ = false;
    std::vector<Group> groups_;
    std::shared_ptr<rt::Bitmap> skin_;
    std::string skinName_;
};

} // namespace quarklab
