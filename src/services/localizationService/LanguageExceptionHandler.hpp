#pragma once
// Reads the language file ("assets/lang.xml" in the services folder) and
// answers for the configured language code. The file's root `lang` holds
// one `languageException` element per language: `code`, `isLatin` ("true"
// for a Latin script) and the optional `RTL` ("true" for right to left).
// Only the exact value "true" counts, and codes compare exactly, with case.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "runtime/data/Xml.hpp"

namespace core {
class ICore;
}
namespace services::assetLoaderService::interfaces {
class IAssetLoaderService;
class IFileLoaderObject;
} // namespace services::assetLoaderService::interfaces
namespace services::assetLoaderService::events {
class AssetLoaderEvent;
}

namespace services::localizationService {

class LanguageExceptionHandler {
public:
    static constexpr const char* LANGUAGE_FILE = "assets/lang.xml";
    static constexpr const char* LOADED_DEBUG_LINE = "LocalizationService lang.xml - xmlLanguageExceptionLoaded called";

    using Completion = std::function<void()>;
    // Why the file could not be used, for the trace.
    using Failure = std::function<void(const std::string& reason)>;

    LanguageExceptionHandler(core::ICore* core,
                             std::weak_ptr<assetLoaderService::interfaces::IAssetLoaderService> assetLoader,
                             Completion completion, Failure failure);
    virtual ~LanguageExceptionHandler();
    LanguageExceptionHandler(const LanguageExceptionHandler&) = delete;
    LanguageExceptionHandler& operator=(const LanguageExceptionHandler&) = delete;

    // Starts reading the language file. After a successful read the
    // completion runs (once), followed by the debug line with the file's
    // text; a file that does not load or is not XML calls the failure.
    void start();

    // The file's answers for the configured language code; false until the
    // file has been read.
    bool checkIsLatin() const;
    bool checkIsRTL() const;
    // Whether the configured code is in the E-store list.
    bool checkEStoreLanguage() const;

    // The answer of a language file for a code and an attribute: true when
    // any entry of that code says "true" for it.
    static bool answer(const rt::xml::Document& languageFile, const std::optional<std::string>& code,
                       const char* attribute);
    static bool isEStoreLanguage(const std::optional<std::string>& code);

    std::string filePath() const;

private:
    std::optional<std::string> languageCode() const;
    void onLoaded(assetLoaderService::events::AssetLoaderEvent& event);
    void onNotLoaded(assetLoaderService::events::AssetLoaderEvent& event);
    void releaseFileLoader();

    core::ICore* core_;
    std::weak_ptr<assetLoaderService::interfaces::IAssetLoaderService> assetLoader_;
    Completion completion_;
    Failure failure_;
    std::shared_ptr<assetLoaderService::interfaces::IFileLoaderObject> fileLoader_;
    std::optional<rt::xml::Document> languageFile_;
};

} // namespace services::localizationService
