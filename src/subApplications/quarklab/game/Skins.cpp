/*
 * Looks up skin names in the configuration and swaps the centred bitmap that an owner shows.
 */
#include "subApplications/quarklab/game/Skins.hpp"

#include "runtime/media/BitmapData.hpp"
#include "subApplications/quarklab/utils/References.hpp"

namespace quarklab::skins {

std::string listEntry(const char* key, int index) {
    const auto& list = Config::get(key);
    // A missing list, a negative index and one past the end all give the empty text.
    if (!list.is_array() || index < 0 || index >= static_cast<int>(list.size())) return {};
    const auto& v = list[static_cast<std::size_t>(index)];
    return v.is_string() ? v.get<std::string>() : std::string();
}

void replaceSkin(rt::Sprite& owner, std::shared_ptr<rt::Bitmap>& skin, std::shared_ptr<rt::BitmapData> data,
                 int index) {
    // The old bitmap leaves the display list before the pointer is dropped, so no stale skin stays
    // visible under the new one.
    if (skin && skin->parent()) owner.removeChild(skin.get());
    skin.reset();
    if (!data) return;
    skin = std::make_shared<rt::Bitmap>(std::move(data), true);
    skin->setX(-skin->width() / 2);
    skin->setY(-skin->height() / 2);
    // A negative index puts the skin on top of the owner's other children.
    if (index >= 0)
        owner.addChildAt(skin, index);
    else
        owner.addChild(skin);
}

} // namespace quarklab::skins
