/*
 * Declares the popup that ends a game and the score list shown on it. The popup takes a parent
 * sprite and an asset group through loadScreen, and the sprite on display is handed out through
 * screenSprite. Child handlers are attached and detached by name through wire and unwire, and send
 * takes the type of what goes out. The popup keeps shared pointers to the holder, the asset group,
 * the shown sprite and the list, so they live at least as long as it holds them.
 */
#pragma once
// The win or lose popup (see interfaces/IGameComponentInterfaces.hpp) over
// the game's art "success" and "failure", with the friends' top scores
// (TopScoreList) on the win art.

#include <map>
#include <memory>
#include <string>

#include "utilities/gameComponentLibrary/interfaces/IGameComponentInterfaces.hpp"
#include "utilityBase/UtilityObjectBase.hpp"

namespace utilities::gameComponentLibrary {

// Fills the eight pre-placed "TopScoreEntry" children of the win art from
// the rows; draws nothing of its own.
class TopScoreList : public rt::Sprite {
public:
    // winArt is a plain pointer, so this signature passes no ownership of it. The default limit
    // equals the eight entries of the art.
    TopScoreList(const interfaces::IMobileWinLoseScreen::Rows& rows,
                 const std::shared_ptr<services::assetLoaderService::interfaces::IAssetLoaderObject>& asset,
                 rt::DisplayObjectContainer* winArt, int limit = 8, double x = 20, double y = 61);
    // The result is null in every case, so a caller must test it before use.
    std::shared_ptr<rt::Sprite> getBGHolder() const { return nullptr; }
    std::string className() const override { return "TopScoreList"; }
};

class MobileWinLoseScreen final : public utilityBase::UtilityObjectBase, public interfaces::IMobileWinLoseScreen {
public:
    MobileWinLoseScreen(core::ICore* core, std::string utilityName);
    ~MobileWinLoseScreen() override;

    void loadScreen(const std::shared_ptr<rt::Sprite>& holder,
                    const std::shared_ptr<services::assetLoaderService::interfaces::IAssetLoaderObject>& asset) override;
    // Null until a sprite has been stored in shown_.
    std::shared_ptr<rt::Sprite> screenSprite() const override { return shown_; }
    void setStars(double stars) override;
    void addFailCondition(bool pass, const std::string& text) override;
    // Gives no sprite in any state; callers must be ready for null.
    std::shared_ptr<rt::Sprite> buyButton() const override { return nullptr; }
    void showWinScreen() override;
    void showLoseScreen(double itemId) override;
    void addTSPage(const Rows& rows, double x, double y) override;
    void destroy() override;
    // Fulfils the interface but ignores both numbers, so calling it moves nothing.
    void moveTSBoard(double, double) override {}

    std::shared_ptr<TopScoreList> topScoreList() const { return list_; }

private:
    std::shared_ptr<rt::Sprite> art(const std::string& name, const char* expectedChild);
    // Takes the same child name and handler as unwire, so a listener can be taken off with the
    // pair it was added with.
    void wire(const char* child, void (MobileWinLoseScreen::*handler)(rt::Event&));
    void unwire(const char* child, void (MobileWinLoseScreen::*handler)(rt::Event&));
    void fit();
    void send(const char* type, bool withItem = false);
    void keepPlayingClicked(rt::Event&);
    void buyClicked(rt::Event&);
    void tryAgainClicked(rt::Event&);

    std::shared_ptr<rt::Sprite> holder_;
    std::shared_ptr<services::assetLoaderService::interfaces::IAssetLoaderObject> asset_;
    std::map<std::string, std::shared_ptr<rt::Sprite>> instances_;
    std::shared_ptr<rt::Sprite> shown_;
    int conditionRow_ = 0;
    double itemId_ = 0;
    std::shared_ptr<TopScoreList> list_;
};

} // namespace utilities::gameComponentLibrary
