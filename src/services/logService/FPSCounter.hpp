#pragma once
// A frames-per-second counter: a display object holding one text field
// that reads "----- fps" until the first frame at least 1000 ms after the
// counter was made, then the rate with one decimal ("59.9 fps"), renewed
// at most once a second. Time is the loop's clock.

#include <cstdint>
#include <memory>
#include <optional>

#include "runtime/display/Sprite.hpp"
#include "runtime/text/TextFormat.hpp"
#include "services/logService/interfaces/IFPSCounter.hpp"

namespace rt {
class TextField;
}

namespace services::logService {

class FPSCounter : public rt::Sprite, public interfaces::IFPSCounter {
public:
    static constexpr const char* INITIAL_TEXT = "----- fps";

    FPSCounter(int x = 0, int y = 0, std::uint32_t textColor = 0xFFFFFF, bool backgroundShown = false,
               std::uint32_t backgroundColor = 0, const std::optional<rt::TextFormat>& textFormat = std::nullopt);
    ~FPSCounter() override;

    void sleep() override;
    void awake() override;
    void deconstruct() override;
    std::shared_ptr<rt::DisplayObject> displayObject() override { return shared_from_this(); }

    // The text field; null after deconstruct().
    const rt::TextField* textField() const { return field_.get(); }
    std::string className() const override { return "FPSCounter"; }

private:
    void onFrame(rt::Event& event);

    std::shared_ptr<rt::TextField> field_;
    bool counting_ = false;
    int frames_ = 0;
    std::int64_t lastUpdate_ = 0;
};

} // namespace services::logService
