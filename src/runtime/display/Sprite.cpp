/*
 * Draws the vector graphics of both classes and passes dragging on to the stage; off a stage,
 * starting or stopping a drag does nothing.
 */
#include "runtime/display/Sprite.hpp"

#include "runtime/display/Stage.hpp"

namespace rt {

void Sprite::renderContent(RenderContext& ctx) { graphics_.draw(ctx.cr); }

void Sprite::startDrag(bool lockCenter, const std::optional<Rect>& bounds) {
    if (Stage* s = stage()) s->beginDrag(*this, lockCenter, bounds);
}

void Sprite::stopDrag() {
    if (Stage* s = stage()) s->endDrag(*this);
}

void Shape::renderContent(RenderContext& ctx) { graphics_.draw(ctx.cr); }

} // namespace rt
