#pragma once
// Asset addresses of pet portraits, item icons and item files, built from
// the core's asset folders. isSafePictureUrl is the rule every icon load
// of the model service passes: a picture (png, jpg, jpeg, gif) inside the
// application folder, at an https address, or under the configured item
// asset domain. Moods arrive in server replies, so a mood that is not a
// plain name gives no address at all.

#include <string>

#include "contracts/ICore.hpp"

namespace services::modelService::cache {

class FilePaths {
public:
    // The core whose asset folders the addresses use; nullptr forgets it.
    static void setCore(core::ICore* core) { core_ = core; }

    static std::string getIconUrl(const std::string& kind, int id, const std::string& mood = "", int typeId = -1);
    static std::string getPetIconUrl(int classId, const std::string& mood = "");
    static std::string getItemIconUrl(int itemId, int typeId = -1);
    static std::string getItemUrl(int itemId);
    // The static item description's type id, or -1 when there is none.
    static int getItemTypeId(int itemId);

    static bool isSafePictureUrl(const std::string& url);

    static constexpr const char* MOVIE_FILE_EXTENSION = ".swf";

private:
    static std::string petsFolder();
    static std::string itemsFolder();
    static inline core::ICore* core_ = nullptr;
};

}  // namespace services::modelService::cache
