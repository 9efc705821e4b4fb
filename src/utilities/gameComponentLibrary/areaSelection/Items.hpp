#pragma once
// The area card and the level icon of the selection screens.

#include <memory>
#include <string>

#include "runtime/display/Sprite.hpp"
#include "runtime/geom/Geom.hpp"

namespace rt {
class MovieClip;
class TextField;
} // namespace rt
namespace services::assetLoaderService::interfaces {
class IAssetLoaderObject;
}

namespace utilities::gameComponentLibrary::areaSelection {

using AssetGroup = std::shared_ptr<services::assetLoaderService::interfaces::IAssetLoaderObject>;

// A picture of the asset group scaled for the screen, aspect kept; null
// when the group lacks it.
std::shared_ptr<rt::DisplayObject> scaledPicture(const AssetGroup& asset, const std::string& name,
                                                 bool keepAspect = true);
// The style service's text styler on a field, then a scaled size on the
// 768 x 1280 reference.
void styleAndScale(rt::TextField& field, int size);
// A picture of the asset group scaled uniformly to cover a screen of that
// size from its top-left corner, cut at the screen's edges; null when the
// group lacks it.
std::shared_ptr<rt::DisplayObject> coverPicture(const AssetGroup& asset, const std::string& name, rt::Point screen);
// Shrinks the field's text size until its text fits width by height (not
// below 8 points).
void fitText(rt::TextField& field, double width, double height);

// One area card: picture, number bubble at its top right, lock, number and
// star texts.
class AreaSelectionItem : public rt::Sprite {
public:
    AreaSelectionItem(const AssetGroup& asset, std::string worldName, int number, bool locked);

    bool locked() const;
    void setLocked(bool locked);
    const std::string& worldName() const { return worldName_; }
    int worldNumber() const;
    void setWorldNumber(int number);
    void setStarsText(const std::string& text);
    rt::TextField* starsField() const { return starsText_.get(); }

    std::string className() const override { return "AreaSelectionItem"; }

private:
    std::string worldName_;
    std::shared_ptr<rt::DisplayObject> picture_, circle_, lock_;
    std::shared_ptr<rt::TextField> numberText_, starsText_;
};

// One level icon: flask, stars, number, and the friend and gift markers.
class LevelSelectionItem : public rt::Sprite {
public:
    LevelSelectionItem(const AssetGroup& asset, int levelNumber, int stars, bool locked);
    ~LevelSelectionItem() override;

    int levelNumber() const;
    void setLevelNumber(int number);
    void setLocked(bool locked);
    bool isLocked() const { return locked_; }
    void setStars(int stars);
    void placeLevelNumbers(bool locked);
    void setFriendIcon(double accountId = 0, const std::string& name = "");
    void toggleGiftIcon(bool show);

    rt::DisplayObject* flaskImage() const { return flaskImage_.get(); }
    rt::DisplayObject* starsImage() const { return stars_.get(); }
    rt::TextField* numberField() const { return levelNumber_.get(); }
    rt::DisplayObject* friendIndicator() const { return friendIndicator_.get(); }
    rt::MovieClip* giftHolder() const;

    std::string className() const override { return "LevelSelectionItem"; }

private:
    void giftOver(rt::Event&);
    void giftOut(rt::Event&);

    AssetGroup asset_;
    std::shared_ptr<rt::DisplayObject> flaskImage_, stars_;
    std::shared_ptr<rt::TextField> levelNumber_;
    bool locked_ = false;
    std::shared_ptr<rt::DisplayObject> friendIndicator_;
    std::shared_ptr<rt::DisplayObject> giftHolder_;
};

} // namespace utilities::gameComponentLibrary::areaSelection
