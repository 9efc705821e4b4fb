/*
 * Keeps the state of one skin load: the path, the file loader, two outcome flags and the symbols
 * read from the file. Before the first load both flags are false and there is no loader; loadAsset
 * clears the flags, and one of them is set when the load ends.
 */
#pragma once
// The loader of one skin file (see interfaces/IComponentSkin.hpp). A
// failed load can be started again with loadAsset.

#include <memory>
#include <string>

#include "services/assetLoaderService/interfaces/IFileLoaderObject.hpp"
#include "utilities/nimboComponentLibrary/interfaces/INimboComponentLibrary.hpp"
#include "utilityBase/UtilityObjectBase.hpp"

namespace rt::skins {
class SymbolLibrary;
}

namespace utilities::nimboComponentLibrary::utils {

class ComponentSkin final : public utilityBase::UtilityObjectBase, public interfaces::IComponentSkin {
public:
    ComponentSkin(core::ICore* core, std::string utilityName, std::weak_ptr<INimboComponentLibrary> library);
    ~ComponentSkin() override;

    void loadAsset(const std::string& path) override;
    void loadSkin() override;
    std::shared_ptr<rt::Sprite> getSkin() override;
    double percentLoaded() const override { return percentLoaded_; }
    void setSkinName(const std::string& name) override;
    void destroy() override;

    bool loaded() const { return loaded_; }
    // The last load ended in failure and no new one has started.
    bool failed() const { return failed_; }
    // False before the first loadAsset and after destroy, as there is no loader then.
    bool loading() const { return fileLoader_ && !loaded_ && !failed_; }
    const std::string& skinPath() const { return skinPath_; }
    const std::string& skinNamePrefix() const { return skinNamePrefix_; }

private:
    void progress(rt::Event&);
    void fileLoaded(rt::Event&);
    void fileNotLoaded(rt::Event&);
    void stopListening();
    void send(const char* type);
    std::shared_ptr<rt::Sprite> ownInstance(const std::string& className);

    // Weak, so a skin does not keep the library alive.
    std::weak_ptr<INimboComponentLibrary> library_;
    // Empty or ending in a dot, ready to be put before "Skin".
    std::string skinNamePrefix_;
    std::string skinPath_;
    std::shared_ptr<services::assetLoaderService::interfaces::IFileLoaderObject> fileLoader_;
    // The last figure taken from the loader. Success does not raise it, so test loaded() for
    // completion.
    double percentLoaded_ = 0;
    bool loaded_ = false;
    bool failed_ = false;
    // Tells "not read yet" from "read without success"; ownLibrary_ is null in both cases.
    bool ownLibraryRead_ = false;
    std::shared_ptr<rt::skins::SymbolLibrary> ownLibrary_;
};

} // namespace utilities::nimboComponentLibrary::utils
