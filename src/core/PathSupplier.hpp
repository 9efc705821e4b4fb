/*
 * Builds folder paths by joining fixed parts to a root folder, an asset domain or the app's own
 * folder, and supplies a few fixed configuration numbers. Paths are put together anew on each
 * call, so one asked for before dtaSandbox is present starts with "./../", while a later one
 * starts with the configured root. No separator is added after the root, so the setting has to end
 * in a slash.
 */
#pragma once
// Folder paths derived from the configuration. The root folder is the
// configuration value dtaSandbox, read once it is present and then kept for
// the rest of the run; "./../" while it is absent or empty.

#include <optional>
#include <string>

#include "contracts/ICore.hpp"

namespace core {

class PathSupplier final : public IPathSupplier {
public:
    explicit PathSupplier(ICore& core) : core_(core) {}

    std::string ROOT_FOLDER() override;
    std::string DATA_L10N() override { return ROOT_FOLDER() + "XML/L10N/"; }
    std::string DATA_HELP() override { return ROOT_FOLDER() + "XML/HELP/"; }
    std::string DATA_ITEMS() override { return dataAssets() + "ITEMS/"; }
    std::string DATA_QUESTS() override { return dataAssets() + "QUESTS/"; }
    std::string DATA_PETS() override { return dataAssets() + "PETS/"; }
    std::string DATA_GIFT_WRAPPERS() override { return dataAssets() + "ITEMS/Custom_Gift/"; }
    std::string DATA_CARDS() override { return dataAssets() + "CARDS/"; }
    std::string DATA_STATIONARY() override { return dataAssets() + "VIEWS/QUIBPOST/stationary/"; }
    std::string DATA_STICKERS() override { return dataAssets() + "VIEWS/QUIBPOST/stickers/"; }
    std::string DATA_CHAT_XML() override { return dataAssets() + "VIEWS/Chat/xml/"; }
    // The APP_ paths ignore the root folder: APP_CARDS is "assets/CARDS/", while DATA_CARDS is
    // "./../SWF/CARDS/" under the default root.
    std::string APP_GIFT_WRAPPERS() override { return std::string(kAppAssets) + "ITEMS/Custom_Gift/"; }
    std::string APP_CARDS() override { return std::string(kAppAssets) + "CARDS/"; }
    std::string APP_STATIONARY() override { return std::string(kAppAssets) + "VIEWS/QUIBPOST/stationary/"; }
    std::string APP_STICKERS() override { return std::string(kAppAssets) + "VIEWS/QUIBPOST/stickers/"; }
    std::string ITEMS() override { return dataAssets() + "ITEMS/"; }
    std::string PETS() override { return dataAssets() + "PETS/"; }
    std::string HOSTS() override { return dataAssets() + "hosts/"; }
    // Hands absence on to the caller, unlike the three paths below, which put "" in its place and
    // then begin with "/swf/".
    std::optional<std::string> ASSET_DOMAIN() override { return core_.getFlashVar("ASSETSDomain"); }
    std::string ASSET_DOMAIN_ITEMS() override { return assetDomain() + "/swf/itemsx/"; }
    std::string ASSET_DOMAIN_PETS() override { return assetDomain() + "/swf/petsx/"; }
    // The name must match the interface letter by letter; with override, renaming it here alone
    // does not compile.
    std::string ASSET_DOMAIN_PET_SKELETIONS() override { return assetDomain() + "/swf/petsx/skeleton/"; }

private:
    // The app's own asset folder: a fixed relative path without prefix.
    static constexpr const char* kAppAssets = "assets/";

    // Not const, because ROOT_FOLDER may fill rootFolder_.
    std::string dataAssets() { return ROOT_FOLDER() + "SWF/"; }
    std::string assetDomain() { return ASSET_DOMAIN().value_or(""); }

    ICore& core_;
    // Without a value until the setting has been seen; a present but empty setting is kept as ""
    // and still gives the fallback.
    std::optional<std::string> rootFolder_;
};

class ConfigValueSupplier final : public IConfigValueSupplier {
public:
    std::uint32_t SERVICE_LOAD_STAGES() const override { return 3; }
    std::uint32_t INACTIVITY_DELAY() const override { return 900; }
    std::uint32_t INACTIVITY_POPUP_DELAY() const override { return 120; }
};

} // namespace core
