/*
 * Keeps the plain data behind the selection screens, apart from the sprites that draw it. An Area
 * carries its lock state, star counts, layout numbers and name, along with a shared pointer to its
 * card and its list of levels. Levels are appended one at a time with buildLevelObj and have no
 * setters, so a change means clearing the list and building it again.
 */
#pragma once
// The records of the area and level screens: one Area per area, holding
// one Level per level in level order.

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "runtime/data/NumberText.hpp"

namespace rt {
class Sprite;
}

namespace utilities::gameComponentLibrary::areaSelection {

class Level {
public:
    Level(bool lock, double stars) : lockedLevel_(lock), stars_(stars) {}
    bool lock() const { return lockedLevel_; }
    double star() const { return stars_; }

private:
    bool lockedLevel_;
    double stars_;
};

// A forward declaration is enough, since Area only stores a shared pointer to the card.
class AreaSelectionItem;

class Area {
public:
    Area(double areaID, bool locked, double starCurrent, double starMax, double starsLeft, double numAcross,
         std::string worldName, double padding, bool showUnlockButton)
        : areaID_(areaID), locked_(locked), starCurrent_(starCurrent), starMax_(starMax), starsLeft_(starsLeft),
          numAcross_(numAcross), worldName_(std::move(worldName)), padding_(padding),
          showUnlockButton_(showUnlockButton) {}

    double ID() const { return areaID_; }
    bool isLocked() const { return locked_; }
    void setIsLocked(bool v) { locked_ = v; }
    // Does not touch the stars still needed; a caller that changes one count sets the other
    // through setStarsLeft.
    void setStarsCurrent(double v) { starCurrent_ = v; }
    void setStarsLeft(double v) { starsLeft_ = v; }
    std::string stars() const { return rt::numberToString(starCurrent_) + "/" + rt::numberToString(starMax_); }
    std::string getStarsLeft() const { return "Need " + rt::numberToString(starsLeft_) + " more"; }
    const std::string& worldTxt() const { return worldName_; }
    bool unlockButton() const { return showUnlockButton_; }
    void setUnlockButton(bool v) { showUnlockButton_ = v; }
    // Only ever turns the button off; a second call does not bring it back.
    void flipUnlock() { showUnlockButton_ = false; }
    double maxAcross() const { return numAcross_; }
    double levelPadding() const { return padding_; }
    const std::shared_ptr<AreaSelectionItem>& areaClip() const { return areaSprite_; }
    void setAreaClip(std::shared_ptr<AreaSelectionItem> clip) { areaSprite_ = std::move(clip); }
    const std::vector<Level>& arrLevelObj() const { return levels_; }
    // Appends, so calls must come in level order. Growth may move the vector's contents, so
    // references to earlier levels must not be kept across this call.
    void buildLevelObj(bool lock, double stars) { levels_.emplace_back(lock, stars); }
    // Needed before a rebuild, or the new levels would follow the old ones. The area's other
    // values stay.
    void destoryLevelInfo() { levels_.clear(); }

private:
    double areaID_;
    bool locked_;
    double starCurrent_, starMax_, starsLeft_, numAcross_;
    std::string worldName_;
    double padding_;
    bool showUnlockButton_;
    std::shared_ptr<AreaSelectionItem> areaSprite_;
    std::vector<Level> levels_;
};

} // namespace utilities::gameComponentLibrary::areaSelection
