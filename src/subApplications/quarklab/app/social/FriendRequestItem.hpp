#pragma once
// One row of the daily friend-help dialog: the friend's picture, where the
// friend is stuck, a booster icon and a check box.

#include <memory>
#include <string>

#include "runtime/data/Json.hpp"
#include "runtime/display/Sprite.hpp"
#include "subApplications/quarklab/app/social/FriendHelpContext.hpp"

namespace rt {
class Bitmap;
class TextField;
} // namespace rt

namespace quarklab {

class FriendRequestScreen;

// One row of the dialog.
class FriendRequestItem : public rt::Sprite {
public:
    FriendRequestItem(FriendRequestScreen* dialog, const FriendHelpContext& context, rt::json::Value data);

    const rt::json::Value& data() const { return data_; }
    bool active() const { return _active; }
    // The text shown for a friend: the name cut to `nameLength`, then
    // where the friend is stuck.
    static std::string infoText(const rt::json::Value& data, int nameLength);
    // Stops listening to taps.
    void destroy();
    void toggle();

    std::shared_ptr<rt::TextField> infoField() const { return info_; }
    std::shared_ptr<rt::Sprite> checkMark() const { return mark_; }
    std::shared_ptr<rt::Bitmap> iconOn() const { return on_; }
    std::shared_ptr<rt::Bitmap> iconOff() const { return off_; }
    std::shared_ptr<rt::Sprite> avatar() const { return avatar_; }
    // The row's plate: rows are spaced and centred by it.
    double plateWidth() const { return plateW_; }
    double plateHeight() const { return plateH_; }

    std::string className() const override { return "FriendRequestItem"; }

private:
    void onPress(rt::Event& event);

    FriendRequestScreen* dialog_;
    rt::json::Value data_;
    bool _active = false;
    bool listening_ = false;
    double plateW_ = 0, plateH_ = 0;
    std::shared_ptr<rt::TextField> info_, help_;
    std::shared_ptr<rt::Sprite> box_, mark_, avatar_;
    std::shared_ptr<rt::Bitmap> on_, off_;
};

} // namespace quarklab
