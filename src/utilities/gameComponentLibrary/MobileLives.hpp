#pragma once
// The lives window (see interfaces/IGameComponentInterfaces.hpp): the life
// count over the right half of the caller's picture and, below the
// maximum, the time to the next life across it at 0.68 of its height.

#include <memory>
#include <string>

#include "utilities/gameComponentLibrary/interfaces/IGameComponentInterfaces.hpp"
#include "utilityBase/UtilityObjectBase.hpp"

namespace rt {
class TextField;
}

namespace utilities::gameComponentLibrary {

class MobileLives final : public utilityBase::UtilityObjectBase, public interfaces::ILives,
                          public interfaces::ILivesCountdown {
public:
    MobileLives(core::ICore* core, std::string utilityName);

    void loadScreen(const std::shared_ptr<rt::Sprite>& livesScreen, const std::string& secondsLeft, double maxLives,
                    double lives) override;
    std::shared_ptr<rt::Sprite> livesWindow() const override { return window_; }
    void destroy() override;
    void countdown(double secondsLeft, double lives, int maxLives) override;

    // "m:ss" from a minute up, "ss" below; negative or invalid seconds show "00".
    static std::string timeText(double seconds);

    rt::TextField* lifeCountText() const { return lifeCount_.get(); }
    rt::TextField* nextLifeText() const { return nextLife_.get(); }

private:
    std::shared_ptr<rt::TextField> makeField(double x, double y, double width);
    void fit();

    std::shared_ptr<rt::Sprite> window_;
    double secondsLeft_ = 0, maxLives_ = 0, lives_ = 0;
    std::shared_ptr<rt::TextField> lifeCount_, nextLife_;
};

} // namespace utilities::gameComponentLibrary
