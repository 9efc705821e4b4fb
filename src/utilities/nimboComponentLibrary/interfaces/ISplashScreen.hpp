#pragma once
// The opening screen of a small game: play and instructions buttons on the
// caller's background (on a device three push buttons in the art's
// holders). Answers with SplashScreenEvent on the screen.

#include <memory>

#include "contracts/InterfaceName.hpp"
#include "utilityBase/IUtilityObjectBase.hpp"

namespace rt {
class DisplayObject;
class Sprite;
} // namespace rt

namespace utilities::nimboComponentLibrary::interfaces {

class ISplashScreen : public virtual utilityBase::IUtilityObjectBase {
public:
    DORVEL_INTERFACE(ISplashScreen);

    virtual void loadScreen(const std::shared_ptr<rt::Sprite>& background, bool playButton = true,
                            bool instructionsButton = true) = 0;
    // The web buttons; null when not wanted.
    virtual std::shared_ptr<rt::DisplayObject> playButton() const = 0;
    virtual std::shared_ptr<rt::DisplayObject> instructionsButton() const = 0;
    virtual void destroy() = 0;
};

} // namespace utilities::nimboComponentLibrary::interfaces
