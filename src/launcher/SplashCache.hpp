#pragma once
// The on-screen part of the splash picture as drawn at an earlier start,
// kept in the player's storage folder. Drawing the stretched background,
// the filtered logo and the caption takes longer than anything else before
// the framework starts loading; a start that finds the same picture already
// drawn for the same screen, from the same art by the same build, takes
// those pixels instead (the part beyond the screen is drawn later either
// way).
//
// The key names everything the pixels depend on: the art text, the screen
// size and logo placement, and the build ids of the program and of every
// library it loaded from the application folder (the drawing code). A file
// that is missing, cut short, or of another key or size is not used; the
// picture is then drawn as usual and the file written anew.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include "runtime/media/BitmapData.hpp"

namespace launcher::splashcache {

// The file of the picture in the storage folder; none while no storage
// folder is set.
std::optional<std::filesystem::path> file();

// The key of the splash drawn from art for that screen.
std::uint64_t key(std::string_view art, int screenWidth, int screenHeight, bool centred);

// A picture of the whole splash's size whose top-left shownWidth x
// shownHeight pixels are those stored under key (the rest transparent), or
// null when the file holds no such picture.
rt::BitmapDataPtr load(const std::filesystem::path& file, std::uint64_t key, int shownWidth, int shownHeight);

// Replaces the file with the top-left shownWidth x shownHeight pixels under
// key (written aside and renamed, so a reader never sees half a file).
// False when it could not be written.
bool save(const std::filesystem::path& file, std::uint64_t key, const rt::BitmapData& pixels, int shownWidth,
          int shownHeight);

} // namespace launcher::splashcache
