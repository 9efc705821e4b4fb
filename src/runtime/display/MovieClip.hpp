#pragma once
// A sprite with a timeline of labelled frames (numbered from 1). Each frame
// shows a set of timeline children; one child instance may span several
// frames and then stays the same object while the playhead moves over
// them. Children added with addChild() are not part of the timeline and
// stay whatever the frame.
//
// A clip plays from its construction, as in the original runtime: while
// playing it moves one frame per stage frame, wrapping from the last frame
// to the first. Skins and code stop it (stop(), gotoAndStop()) when the
// frames are states rather than an animation.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/display/Sprite.hpp"

namespace rt {

struct FrameLabel {
    std::string name;
    int frame = 1;
    bool operator==(const FrameLabel&) const = default;
};

class MovieClip : public Sprite {
public:
    MovieClip() = default;

    // --- building the timeline ----------------------------------------------
    // At least 1; the playhead is pulled back when the clip gets shorter.
    void setTotalFrames(int n);
    // A label on a frame (1..totalFrames); a second label of the same name
    // is ignored.
    void addFrameLabel(std::string name, int frame);
    // Shows child on frames first..last (clamped; totalFrames grows to
    // last). Children placed earlier lie below later ones.
    void placeChild(std::shared_ptr<DisplayObject> child, int first, int last);
    // Runs each time the playhead enters the frame (after its children are
    // in place).
    void addFrameScript(int frame, std::function<void()> script);

    // --- reading ---------------------------------------------------------------
    int totalFrames() const { return totalFrames_; }
    int currentFrame() const { return currentFrame_; }
    // The label of the current frame or the closest labelled frame before it.
    std::string currentLabel() const;
    // The label of exactly the current frame, or empty.
    std::string currentFrameLabel() const;
    // Every label, in frame order.
    const std::vector<FrameLabel>& currentLabels() const { return labels_; }
    bool hasLabel(std::string_view label) const { return frameOf(label) > 0; }
    bool isPlaying() const { return playing_; }

    // --- playhead ----------------------------------------------------------------
    void play() { playing_ = true; }
    void stop() { playing_ = false; }
    // Frame numbers are clamped to 1..totalFrames. A label that the clip
    // does not have changes nothing and gives false.
    void gotoAndStop(int frame);
    bool gotoAndStop(std::string_view label);
    void gotoAndPlay(int frame);
    bool gotoAndPlay(std::string_view label);
    // One frame on / back, stopping there (no wrap).
    void nextFrame();
    void prevFrame();

    // Called by the stage once per frame: a playing clip moves on one frame.
    void advancePlayhead();

    void describe(Description& d) const override;
    std::string className() const override { return "MovieClip"; }

private:
    struct Placement {
        std::shared_ptr<DisplayObject> child;
        int first = 1, last = 1;
        bool shownOn(int f) const { return f >= first && f <= last; }
    };

    int frameOf(std::string_view label) const;
    void enterFrame(int frame);
    void applyFrame();

    int totalFrames_ = 1;
    int currentFrame_ = 1;
    bool playing_ = true;
    std::vector<FrameLabel> labels_;
    std::vector<Placement> timeline_;
    std::vector<std::pair<int, std::function<void()>>> scripts_;
};

} // namespace rt
