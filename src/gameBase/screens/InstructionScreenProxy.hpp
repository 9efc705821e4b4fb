#pragma once
// The instructions screen: the game's skin (or the default plate "Missing
// Instructions Screen") with its top and bottom texts and the cells the
// configuration asks for, paged by the library's instructions screen. A
// cell whose class the skin lacks is a DefaultCell. Close hides the screen,
// then is forwarded.

#include <memory>
#include <string>

#include "gameBase/screens/ScreenProxy.hpp"
#include "runtime/events/Callback.hpp"
#include "utilities/nimboComponentLibrary/interfaces/IGameInstructionsScreen.hpp"

namespace gameBase {

class InstructionScreenProxy : public ScreenProxy {
public:
    static constexpr const char* MISSING_HEADER = "Missing Instructions Screen";

    InstructionScreenProxy();
    ~InstructionScreenProxy() override;

    void loadComponent(rt::Event* event = nullptr) override;
    void removeComponent(rt::Event* event = nullptr) override;
    void initExternalDispatching() override;

    const std::shared_ptr<utilities::nimboComponentLibrary::interfaces::IGameInstructionsScreen>& component() const {
        return screen_;
    }
    // The cells handed to the component, in order.
    const std::vector<std::shared_ptr<rt::Sprite>>& cells() const { return cells_; }

protected:
    bool hasComponent() const override { return static_cast<bool>(screen_); }
    void dropComponent() override {
        screen_.reset();
        cells_.clear();
    }

private:
    void addCell(const std::string& className, const std::string& textFieldName, const std::string& key,
                 bool warnings);
    std::shared_ptr<rt::TextField> textField(const std::string& name, double x, double y);
    void ready(rt::Event&);
    void closeClicked(rt::Event&);
    void unwire();

    std::shared_ptr<utilities::nimboComponentLibrary::interfaces::IGameInstructionsScreen> screen_;
    std::vector<std::shared_ptr<rt::Sprite>> cells_;
    rt::Callback readyListener_, closeListener_;
};

} // namespace gameBase
