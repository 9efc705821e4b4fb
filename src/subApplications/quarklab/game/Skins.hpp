#pragma once
// The skin of a board object: a bitmap centred on the owner's origin, and
// the names of skins in the configuration's lists.

#include <memory>
#include <string>

#include "runtime/display/Bitmap.hpp"
#include "runtime/display/Sprite.hpp"

namespace quarklab::skins {

// Entry `index` of a configuration list of texts, or "".
std::string listEntry(const char* key, int index);

// A new bitmap over the pixels, centred on the owner's origin, in place of
// the previous skin. Without pixels (no art, or a name the group lacks) the
// owner shows no skin.
void replaceSkin(rt::Sprite& owner, std::shared_ptr<rt::Bitmap>& skin, std::shared_ptr<rt::BitmapData> data,
                 int index = -1);

} // namespace quarklab::skins
