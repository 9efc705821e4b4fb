#pragma once
// The paged how-to-play screen and what it needs of the game.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "subApplications/quarklab/app/Screens.hpp"

namespace rt {
class DisplayObject;
class Sprite;
class TextField;
} // namespace rt

namespace utilities::nimboComponentLibrary::interfaces {
class INimboComponentLibrary;
class IGameInstructionsScreen;
} // namespace utilities::nimboComponentLibrary::interfaces

namespace quarklab {

// What the how-to-play screen needs; makeInstructionContext fills it from
// the running game.
struct InstructionContext {
    double screenWidth = 0;
    double screenHeight = 0;
    bool device = false;
    std::shared_ptr<utilities::nimboComponentLibrary::interfaces::INimboComponentLibrary> library;
    // A new instance of a class of a skin asset; null when missing.
    std::function<std::shared_ptr<rt::Sprite>(const std::string& asset, const std::string& className)> skinClass;
    // A localized text with the parameter "linebreak" set to a line break.
    std::function<std::string(const std::string& key)> text;
    std::function<void(rt::TextField&)> styleText;
    // Tells the controller that the screen has closed.
    std::function<void()> closed;
};

InstructionContext makeInstructionContext();

// The paged how-to-play screen: four cells of the skin of the build in the
// component library's instructions pages.
class InstructionScreen : public IScreen {
public:
    static constexpr const char* CELL_CLASS = "quarklab.InstructionsCell";
    static constexpr const char* CELL_KEYS[4] = {"INSTRUCTIONS_Top1", "INSTRUCTIONS_Bottom1", "INSTRUCTIONS_Top2",
                                                 "INSTRUCTIONS_Bottom2"};

    explicit InstructionScreen(InstructionContext context);
    ~InstructionScreen() override;

    std::shared_ptr<rt::DisplayObject> display() override;
    std::shared_ptr<rt::Sprite> holder() const { return holder_; }
    std::shared_ptr<utilities::nimboComponentLibrary::interfaces::IGameInstructionsScreen> component() const {
        return component_;
    }
    const std::vector<std::shared_ptr<rt::Sprite>>& cells() const { return cells_; }
    // Lets go of the last closed screen's component (the game's clean-up).
    static void release() { retired_.reset(); }

private:
    void onReady();
    void keepCloseButtonOnScreen();
    void onClose();

    // The component of the last closed screen: it may still be sending its
    // close notice when the controller drops the screen.
    static inline std::shared_ptr<utilities::nimboComponentLibrary::interfaces::IGameInstructionsScreen> retired_;

    InstructionContext ctx_;
    std::shared_ptr<rt::Sprite> root_;
    std::shared_ptr<rt::Sprite> holder_;
    std::shared_ptr<utilities::nimboComponentLibrary::interfaces::IGameInstructionsScreen> component_;
    std::vector<std::shared_ptr<rt::Sprite>> cells_;
    bool ready_ = false, closed_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace quarklab
