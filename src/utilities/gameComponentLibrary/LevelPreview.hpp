/*
 * Declares a level preview popup and the booster icons shown in it. The popup shares ownership of
 * its icons, while each icon points back to the popup through a plain pointer that detachPreview()
 * can cut. The ids picked for use are kept in two lists, one for boosters and one for bonuses, and
 * the getters hand out those same lists rather than copies. An icon has no field for its quantity,
 * so a number given to setQty() is dropped and only triggers a refresh.
 */
#pragma once
// The level preview popup (see interfaces/IGameComponentInterfaces.hpp) and
// its booster icons. Icons are two-frame files: frame 2 idle, frame 1
// selected; a symbol library icon file shows its symbol named after the
// file. Counts are read live from the game's player data.

#include <memory>
#include <string>
#include <vector>

#include "services/assetLoaderService/interfaces/IFileLoaderObject.hpp"
#include "utilities/gameComponentLibrary/interfaces/IGameComponentInterfaces.hpp"
#include "utilityBase/UtilityObjectBase.hpp"

namespace rt {
class MovieClip;
}
namespace services::localizationService::interfaces {
class ILocalizationObject;
}

namespace utilities::gameComponentLibrary {

class LevelPreview;

class Booster : public rt::Sprite {
public:
    // The preview pointer is not owned, whereas the holder, loader and player data are shared and
    // stay alive as long as the icon does.
    Booster(LevelPreview* preview, double quantity, std::string itemId, std::shared_ptr<rt::Sprite> holder,
            std::shared_ptr<services::assetLoaderService::interfaces::IFileLoaderObject> fileLoader,
            std::shared_ptr<interfaces::IBoosterCounts> playerData, bool isBonus = false);
    ~Booster() override;

    void updateText(rt::Event&);
    void updateQty();
    void activateThisBooster();
    // A mouse click and a direct call take the same path, so a change to activateThisBooster()
    // affects both.
    void boosterClick(rt::Event&) { activateThisBooster(); }
    void setQty(double) { updateQty(); }
    double getQty() const;
    const std::string& getItemID() const { return itemId_; }
    bool isBonus() const { return isBonus_; }
    void removeFromParent();
    // The icon's frame: 1 selected, 2 idle, 0 while its file has not loaded.
    int frame() const;
    // Icons are held by shared_ptr and can outlive the popup, for example when a caller keeps one
    // from icons(). After this call preview_ is null, so code that uses it must test it first.
    void detachPreview() { preview_ = nullptr; }

    std::string className() const override { return "Booster"; }

private:
    LevelPreview* preview_;
    std::string itemId_;
    std::shared_ptr<rt::Sprite> holder_;
    std::shared_ptr<services::assetLoaderService::interfaces::IFileLoaderObject> fileLoader_;
    std::shared_ptr<interfaces::IBoosterCounts> playerData_;
    bool isBonus_;
    std::shared_ptr<rt::MovieClip> icon_;
};

class LevelPreview final : public utilityBase::UtilityObjectBase, public interfaces::ILevelPreview {
public:
    LevelPreview(core::ICore* core, std::string utilityName);
    ~LevelPreview() override;

    void loadScreen(const std::shared_ptr<rt::Sprite>& preview, double areaId, double levelId) override;
    void setAsset(const std::shared_ptr<services::assetLoaderService::interfaces::IAssetLoaderObject>& asset) override;
    // This popup gives out no play button, so callers must be ready for null.
    std::shared_ptr<rt::Sprite> playButton() const override { return nullptr; }
    void setDescriptionTxt(const std::string& text) override;
    void loadLevelPreview(const std::string& path) override;
    void loadBooster(const std::string& iconPath, const std::string& itemId, double quantity,
                     const std::shared_ptr<interfaces::IBoosterCounts>& playerData, bool isBonus = false) override;
    void invokeBoosterBuy(const std::string& itemId) override;
    void invokeBoosterUse(const std::string& itemId, bool use) override;
    void invokeBonusUse(const std::string& itemId, bool use);
    // Installs a new list instead of clearing the old one. A caller that already took the pointer
    // from getBonusesToBeUsed() keeps the earlier ids and does not see later picks.
    void removeBonusesArray() { bonuses_ = std::make_shared<std::vector<std::string>>(); }
    void setStars(int stars) override;
    void updateBoosters() override;
    std::shared_ptr<rt::Sprite> getPreviewScreen() const override { return preview_; }
    void mobilePBObject(const std::shared_ptr<interfaces::IMobileBoosterPurchase>& hub, double lives) override;
    void removeBoostersArray() override;
    std::shared_ptr<std::vector<std::string>> getBonusesToBeUsed() const override { return bonuses_; }
    // Returns the live list: changes made through this pointer change the popup's own selection.
    std::shared_ptr<std::vector<std::string>> getBoostersToBeUsed() const override { return boosters_; }
    void destroy() override;

    // The reference is to the member itself, so adding or removing icons while looping over it can
    // invalidate the loop's iterators.
    const std::vector<std::shared_ptr<Booster>>& icons() const { return icons_; }

private:
    rt::DisplayObject* part(const char* name) const;
    void playClicked(rt::Event&);
    void closeClicked(rt::Event&);
    void previewLoaded(rt::Event&);
    void pointsUpdated(rt::Event&) {}
    // Puts the slots that hold icons in one row centred where the art's
    // full row is centred; restoreSlots() puts every slot back.
    void centreFilledSlots();
    void restoreSlots();
    // The defaults let an event go out with its type alone: no list, no item id and no
    // transaction.
    void send(const char* type, const std::shared_ptr<std::vector<std::string>>& boosters = nullptr,
              const std::string& itemId = "", const std::string& transaction = "");

    std::shared_ptr<rt::Sprite> preview_;
    std::shared_ptr<services::assetLoaderService::interfaces::IAssetLoaderObject> asset_;
    std::shared_ptr<services::localizationService::interfaces::ILocalizationObject> localization_;
    double areaId_ = 0, levelId_ = 0;
    int iconCount_ = 0;
    std::vector<std::shared_ptr<Booster>> icons_;
    // The slots' places in the art ("boost1", "boost2", ...), kept while
    // this preview moves them.
    std::vector<std::pair<rt::DisplayObject*, double>> slotHomes_;
    // Both lists start empty but allocated, so the getters return a usable pointer before anything
    // is picked.
    std::shared_ptr<std::vector<std::string>> boosters_ = std::make_shared<std::vector<std::string>>();
    std::shared_ptr<std::vector<std::string>> bonuses_ = std::make_shared<std::vector<std::string>>();
    std::shared_ptr<interfaces::IMobileBoosterPurchase> hub_;
    double lives_ = 0;
    std::shared_ptr<services::assetLoaderService::interfaces::IFileLoaderObject> pictureLoader_;
};

} // namespace utilities::gameComponentLibrary
