/*
 * Moves a playhead over frames 1 to totalFrames_ and keeps the timeline children in step with it.
 * Jumps, single steps and advancePlayhead() all end in enterFrame(), which stores the frame, lets
 * applyFrame() add and remove children, then runs that frame's scripts. placeChild() calls
 * applyFrame() directly, so a placement covering the current frame shows at once.
 */
#include "runtime/display/MovieClip.hpp"

#include <algorithm>

namespace rt {

void MovieClip::setTotalFrames(int n) {
    totalFrames_ = std::max(1, n);
    // Shrinking from 10 to 5 frames with the playhead on 8 enters frame 5, scripts included.
    if (currentFrame_ > totalFrames_) enterFrame(totalFrames_);
}

void MovieClip::addFrameLabel(std::string name, int frame) {
    if (name.empty() || frameOf(name) > 0) return;
    frame = std::clamp(frame, 1, totalFrames_);
    // Keeps labels_ sorted by frame, equal frames in order of adding; currentLabel() relies on
    // this.
    auto at = std::upper_bound(labels_.begin(), labels_.end(), frame,
                               [](int f, const FrameLabel& l) { return f < l.frame; });
    labels_.insert(at, FrameLabel{std::move(name), frame});
}

void MovieClip::placeChild(std::shared_ptr<DisplayObject> child, int first, int last) {
    if (!child || child.get() == this) return;
    first = std::max(1, first);
    // A reversed range shrinks to its first frame: 5 to 2 becomes 5 to 5.
    last = std::max(first, last);
    totalFrames_ = std::max(totalFrames_, last);
    timeline_.push_back(Placement{std::move(child), first, last});
    applyFrame();
}

void MovieClip::addFrameScript(int frame, std::function<void()> script) {
    // Only stored: a script for the current frame waits until enterFrame() next collects that
    // frame's scripts.
    if (script) scripts_.emplace_back(frame, std::move(script));
}

int MovieClip::frameOf(std::string_view label) const {
    for (const auto& l : labels_)
        if (l.name == label) return l.frame;
    // Label frames start at 1, so 0 can only mean unknown.
    return 0;
}

std::string MovieClip::currentLabel() const {
    std::string found;
    for (const auto& l : labels_)
        if (l.frame <= currentFrame_) found = l.name;
    return found;
}

std::string MovieClip::currentFrameLabel() const {
    for (const auto& l : labels_)
        if (l.frame == currentFrame_) return l.name;
    return {};
}

void MovieClip::gotoAndStop(int frame) {
    // Set before entering, so a frame script that calls gotoAndPlay() has the last word.
    playing_ = false;
    enterFrame(frame);
}

bool MovieClip::gotoAndStop(std::string_view label) {
    const int f = frameOf(label);
    if (f == 0) return false;
    gotoAndStop(f);
    return true;
}

void MovieClip::gotoAndPlay(int frame) {
    playing_ = true;
    enterFrame(frame);
}

bool MovieClip::gotoAndPlay(std::string_view label) {
    const int f = frameOf(label);
    if (f == 0) return false;
    gotoAndPlay(f);
    return true;
}

void MovieClip::nextFrame() { gotoAndStop(std::min(currentFrame_ + 1, totalFrames_)); }
void MovieClip::prevFrame() { gotoAndStop(std::max(currentFrame_ - 1, 1)); }

void MovieClip::advancePlayhead() {
    if (!playing_ || totalFrames_ <= 1) return;
    enterFrame(currentFrame_ >= totalFrames_ ? 1 : currentFrame_ + 1);
}

void MovieClip::enterFrame(int frame) {
    frame = std::clamp(frame, 1, totalFrames_);
    // Going to the current frame reruns no scripts, though the goto methods have already changed
    // playing_.
    if (frame == currentFrame_) return;
    currentFrame_ = frame;
    invalidateContent();
    applyFrame();
    // Copies: a script may add scripts or move the playhead again.
    std::vector<std::function<void()>> due;
    for (const auto& [f, s] : scripts_)
        if (f == frame) due.push_back(s);
    for (const auto& s : due) {
        // A script that moved the playhead has already run the new frame's scripts through a
        // nested call, so the rest of this frame's are skipped.
        if (currentFrame_ != frame) break;
        s();
    }
}

void MovieClip::applyFrame() {
    // Timeline children keep their timeline order among themselves; each
    // one that appears goes just above the timeline child before it that
    // is shown (or to the bottom).
    const int f = currentFrame_;
    // Hide first, so that a child spanning this frame under another
    // placement stays.
    for (const auto& p : timeline_) {
        // With one child placed on 1 to 3 and 5 to 8, frame 6 keeps it despite the first
        // placement; frame 4 removes it.
        const bool wanted = std::any_of(timeline_.begin(), timeline_.end(), [&](const Placement& q) {
            return q.child == p.child && q.shownOn(f);
        });
        if (!wanted && p.child->parent() == this) removeChild(p.child.get());
    }
    int below = -1;
    for (const auto& p : timeline_) {
        if (!p.shownOn(f)) continue;
        if (p.child->parent() != this) addChildAt(p.child, below + 1);
        // If the last shown timeline child sits at index 2, the next to appear is inserted at 3.
        below = std::max(below, getChildIndex(p.child.get()));
    }
}

void MovieClip::describe(Description& d) const {
    Sprite::describe(d);
    d.frameLabel = currentLabel();
}

} // namespace rt
