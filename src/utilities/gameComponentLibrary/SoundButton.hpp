#pragma once
// The sound toggle (see interfaces/IGameComponentInterfaces.hpp). Clicks on
// either picture arrive on the holder; each flips the picture shown and
// then sends TOGGLE.

#include <memory>
#include <string>

#include "utilities/gameComponentLibrary/interfaces/IGameComponentInterfaces.hpp"
#include "utilityBase/UtilityObjectBase.hpp"

namespace utilities::gameComponentLibrary {

class SoundButton final : public utilityBase::UtilityObjectBase, public interfaces::ISoundButton {
public:
    SoundButton(core::ICore* core, std::string utilityName);
    ~SoundButton() override;

    std::shared_ptr<rt::Sprite> buttonHolder() const override { return holder_; }
    void destroy() override;
    void loadScreen(const std::shared_ptr<rt::Sprite>& buttonHolder, const std::shared_ptr<rt::Bitmap>& offImage,
                    const std::shared_ptr<rt::Bitmap>& onImage, bool isOff = false) override;
    void refresh(bool isOff) override;
    bool isOff() const { return isOff_; }

private:
    void clicked(rt::Event&);

    std::shared_ptr<rt::Sprite> holder_;
    std::shared_ptr<rt::Bitmap> off_, on_;
    bool isOff_ = false;
    bool loaded_ = false;
};

} // namespace utilities::gameComponentLibrary
