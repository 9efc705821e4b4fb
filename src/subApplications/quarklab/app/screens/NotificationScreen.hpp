#pragma once
// The game's generic prompt (share and invite texts): a title, a
// description, a mascot picture, an OK and a cancel button. Its pictures
// come through one pool shared by every prompt of the run. What it needs
// comes through NoticeContext, which the start fills from the game's asset
// object, configuration and services (makeNoticeContext), and tests fill
// directly.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "runtime/data/Json.hpp"
#include "runtime/media/BitmapData.hpp"
#include "subApplications/quarklab/app/Screens.hpp"

namespace rt {
class Bitmap;
class DisplayObject;
class Sprite;
class TextField;
} // namespace rt

namespace quarklab {

struct NoticeContext {
    double screenWidth = 0;
    double screenHeight = 0;
    bool device = false;
    // Pixels of a picture of the game's assets scaled to the screen with
    // aspect kept (bitmap scaling); null when missing.
    std::function<rt::BitmapDataPtr(const std::string& name)> scaledPixels;
    // A random in-game mascot picture; null when there is none.
    std::function<rt::BitmapDataPtr()> mascot;
    // The configuration group "ShareData".
    rt::json::Value shareData = rt::json::Value::object();
    std::function<void(rt::TextField&)> styleText;
    // Scales a text field of the 768 x 1280 design to the device's screen
    // with the given base font size (mobile layout utility).
    std::function<void(rt::TextField&, int baseFontSize)> scaleText;
};

NoticeContext makeNoticeContext();

class NotificationScreen : public IPromptScreen, public std::enable_shared_from_this<NotificationScreen> {
public:
    NotificationScreen(NoticeContext context, const std::string& title, const std::string& description,
                       const std::string& okPicture, std::function<void()> okAction,
                       std::optional<std::string> kind = std::nullopt, std::function<void()> cancelAction = {});
    ~NotificationScreen() override;

    std::shared_ptr<rt::DisplayObject> display() override;
    void cleanUp();
    // Releases the shared pool: every picture in it is disposed.
    static void destroy();
    // Pictures the pool holds (0 when there is no pool).
    static std::size_t pooledPictures();

    const std::optional<std::string>& kind() const { return kind_; }
    // The prompt itself, without the dim under it.
    std::shared_ptr<rt::Sprite> prompt() const { return root_; }
    std::shared_ptr<rt::Sprite> okButton() const { return ok_; }
    std::shared_ptr<rt::Sprite> cancelButton() const { return cancel_; }
    std::shared_ptr<rt::TextField> titleField() const { return title_; }
    std::shared_ptr<rt::TextField> descriptionField() const { return description_; }
    std::shared_ptr<rt::Bitmap> background() const { return background_; }
    std::shared_ptr<rt::Bitmap> innerBackground() const { return inner_; }
    std::shared_ptr<rt::Bitmap> tape() const { return tape_; }
    std::shared_ptr<rt::Bitmap> icon() const { return icon_; }

private:
    rt::BitmapDataPtr pooled(const std::string& name);
    std::shared_ptr<rt::Bitmap> picture(const std::string& name);
    std::shared_ptr<rt::Sprite> button(const std::string& name, const std::string& pictureName, bool ok);
    void onAddedToStage();
    void answer(bool ok);
    double number(const char* key, double fallback) const;
    std::uint32_t colour(const char* key) const;

    static inline std::shared_ptr<std::map<std::string, rt::BitmapDataPtr>> pool_;

    NoticeContext ctx_;
    // The shown screen: the dim, and over it the prompt that is laid out,
    // scaled and centred.
    std::shared_ptr<rt::Sprite> screen_, dim_;
    std::shared_ptr<rt::Sprite> root_;
    std::shared_ptr<rt::Bitmap> background_, inner_, tape_, icon_;
    std::shared_ptr<rt::TextField> title_, description_;
    std::shared_ptr<rt::Sprite> ok_, cancel_;
    std::function<void()> okAction_, cancelAction_;
    std::optional<std::string> kind_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace quarklab
