#pragma once
// The game screen's comment layer: the mascot's two-line quips sliding in
// from the top and bottom edges during play, and the larger end-level
// panel in the middle of the screen, which leads on when pressed.

#include <functional>
#include <memory>
#include <string>

#include "runtime/display/Sprite.hpp"
#include "runtime/events/Callback.hpp"
#include "runtime/geom/Geom.hpp"
#include "runtime/loop/EventLoop.hpp"
#include "runtime/loop/LifeToken.hpp"
#include "subApplications/quarklab/app/comments/CommentsEnvironment.hpp"
#include "subApplications/quarklab/app/comments/Slide.hpp"

namespace rt {
class Bitmap;
class Event;
class TextField;
} // namespace rt

namespace quarklab {

class CommentsPanel : public rt::Sprite {
public:
    explicit CommentsPanel(std::function<void()> endLevelClickCallback,
                           CommentsEnvironment environment = CommentsEnvironment::fromServices());
    ~CommentsPanel() override;

    void showInGameComment(int areaId, const std::string& type);
    void showEndLevelComment(int areaId, bool success);
    void destroy();

    bool isInGamePanelVisible() const { return isInGamePanelVisible_; }
    // The parts, for the game screen's tests and layout checks.
    const std::shared_ptr<rt::Sprite>& topPanel() const { return topPanel_; }
    const std::shared_ptr<rt::Sprite>& bottomPanel() const { return bottomPanel_; }
    const std::shared_ptr<rt::Sprite>& endLevelPanel() const { return endLevelPanel_; }
    const std::shared_ptr<rt::TextField>& topField() const { return topField_; }
    const std::shared_ptr<rt::TextField>& bottomField() const { return bottomField_; }
    const std::shared_ptr<rt::TextField>& endTopField() const { return endTopField_; }
    const std::shared_ptr<rt::TextField>& endBottomField() const { return endBottomField_; }
    const std::shared_ptr<rt::Bitmap>& topPicture() const { return topPicture_; }
    const std::shared_ptr<rt::Bitmap>& endPicture() const { return endPicture_; }
    const std::shared_ptr<rt::Bitmap>& closeMark() const { return closeMark_; }

private:
    std::shared_ptr<rt::TextField> createTextField(bool inGame);
    void showNoComment();
    void onSlideIn();
    void onSlideOut();
    void onClickEndPanel(rt::Event& e);
    void show(const std::shared_ptr<rt::Sprite>& panel);
    void hide(const std::shared_ptr<rt::Sprite>& panel);

    CommentsEnvironment env_;
    std::function<void()> endLevelClickCallback_;
    std::shared_ptr<rt::Sprite> topPanel_, bottomPanel_, endLevelPanel_;
    std::shared_ptr<rt::Bitmap> bgTop_, bgBottom_, bgEndLevel_, closeMark_, topPicture_, endPicture_;
    std::shared_ptr<rt::TextField> topField_, bottomField_, endTopField_, endBottomField_;
    bool isInGamePanelVisible_ = false;
    bool destroyed_ = false;
    Slide topSlide_, bottomSlide_;
    rt::EventLoop* loop_ = nullptr;
    rt::LifeToken::Watch loopLife_;
    rt::EventLoop::TimerId displayWait_ = 0;
    // Ends with destroy(): the store's uneventful action of this layer then does nothing.
    rt::LifeToken life_;
    rt::Callback clickListener_;
};

} // namespace quarklab
