/*
 * Reads the language file through a file loader, keeps it as a parsed document and answers
 * yes-or-no questions about the configured language from it. start() registers two listeners; the
 * loader's answer arrives in onLoaded() or onNotLoaded(), and both let the loader go before they
 * call the completion or the failure. The script and direction checks need the parsed document,
 * while the E-store check needs just the configured code.
 */
#include "services/localizationService/LanguageExceptionHandler.hpp"

#include <algorithm>
#include <array>
#include <string_view>

#include "base/DebugOutput.hpp"
#include "base/Report.hpp"
#include "contracts/ICore.hpp"
#include "runtime/data/Utf8.hpp"
#include "services/assetLoaderService/events/AssetLoaderEvent.hpp"
#include "services/assetLoaderService/interfaces/IAssetLoaderService.hpp"

namespace services::localizationService {

using assetLoaderService::events::AssetLoaderEvent;

namespace {

// Languages the E-store is offered in. "BR_BR" here and "BR_PR" in the
// language file are separate data: neither is mapped onto the other.
constexpr std::array<std::string_view, 6> kEStoreLanguages = {"US_EN", "FR_FR", "DE_DE", "BR_BR", "IT_IT", "ES_ES"};

} // namespace

LanguageExceptionHandler::LanguageExceptionHandler(
    core::ICore* core, std::weak_ptr<assetLoaderService::interfaces::IAssetLoaderService> assetLoader,
    Completion completion, Failure failure)
    : core_(core), assetLoader_(std::move(assetLoader)), completion_(std::move(completion)),
      failure_(std::move(failure)) {}

// The listeners hold a plain pointer to this object, so they must be gone before it is.
LanguageExceptionHandler::~LanguageExceptionHandler() { releaseFileLoader(); }

// No separator is added: the services path has to end in its own slash. Without a core the path is
// the bare relative LANGUAGE_FILE.
std::string LanguageExceptionHandler::filePath() const {
    return (core_ ? core_->SERVICES_PATH() : std::string()) + LANGUAGE_FILE;
}

void LanguageExceptionHandler::start() {
    // A repeated start() drops the read still under way, so two loaders are not listened to at
    // once.
    releaseFileLoader();
    if (const auto assetLoader = assetLoader_.lock()) fileLoader_ = assetLoader->createFileLoaderObject(filePath());
    if (!fileLoader_) {
        if (failure_) failure_("no asset loader service to read " + filePath());
        return;
    }
    // Both listeners are in place before loadFile(), so even an answer given during that call is
    // heard.
    fileLoader_->addEventListener(AssetLoaderEvent::ALS_FILE_LOADED,
                                  rt::Callback(this, &LanguageExceptionHandler::onLoaded));
    fileLoader_->addEventListener(AssetLoaderEvent::ALS_FILE_NOT_LOADED,
                                  rt::Callback(this, &LanguageExceptionHandler::onNotLoaded));
    fileLoader_->loadFile();
}

void LanguageExceptionHandler::onLoaded(AssetLoaderEvent&) {
    if (!fileLoader_) return;
    // The text is copied out first because releaseFileLoader() gives up this object's hold on the
    // loader.
    std::string text = fileLoader_->loadedFile().text();
    releaseFileLoader();
    if (const auto bad = rt::utf8::firstInvalidByte(text)) {
        const std::string why =
            filePath() + " is not valid UTF-8 (byte " + std::to_string(*bad) + "); each bad byte is read as U+FFFD";
        base::warningOutput("[LocalizationService] " + why);
        base::Report::ERROR(*this, base::Report::SEV_4_ERROR(), why);
        text = rt::utf8::repaired(text);
    }
    auto parsed = rt::xml::parse(text);
    if (!parsed) {
        if (failure_) failure_(filePath() + " is not XML (" + parsed.error().describe() + ")");
        return;
    }
    // Stored before the completion runs, since the completion may ask checkIsLatin() and
    // checkIsRTL(), which answer false without a document.
    languageFile_.emplace(std::move(parsed).value());
    if (completion_) completion_();
    base::debugOutput(std::string(LOADED_DEBUG_LINE) + text);
}

void LanguageExceptionHandler::onNotLoaded(AssetLoaderEvent&) {
    releaseFileLoader();
    if (failure_) failure_(filePath() + " could not be loaded");
}

void LanguageExceptionHandler::releaseFileLoader() {
    if (!fileLoader_) return;
    // Moving the pointer out empties the member first, so a nested call returns at once, while the
    // local keeps the loader alive until both listeners are removed.
    const auto loader = std::move(fileLoader_);
    loader->removeEventListener(AssetLoaderEvent::ALS_FILE_LOADED,
                                rt::Callback(this, &LanguageExceptionHandler::onLoaded));
    loader->removeEventListener(AssetLoaderEvent::ALS_FILE_NOT_LOADED,
                                rt::Callback(this, &LanguageExceptionHandler::onNotLoaded));
}

std::optional<std::string> LanguageExceptionHandler::languageCode() const {
    return core_ ? core_->getFlashVar("languageCode") : std::nullopt;
}

bool LanguageExceptionHandler::answer(const rt::xml::Document& languageFile, const std::optional<std::string>& code,
                                      const char* attribute) {
    if (!code) return false;
    // Every entry is looked at: one "true" for the code is enough.
    bool result = false;
    for (const rt::xml::Node& entry : languageFile.document_element().children("languageException")) {
        const pugi::xml_attribute entryCode = entry.attribute("code");
        // An entry without a code attribute is passed over; its value would read as "" and match
        // an empty configured code. A missing answer attribute also reads as "", which is not
        // "true", so an entry without RTL counts as left to right.
        if (entryCode && *code == entryCode.value() && std::string_view(entry.attribute(attribute).value()) == "true")
            result = true;
    }
    return result;
}

// Exact comparison with the list: "BR_BR" gives true, "BR_PR" and "us_en" give false, and so does
// a missing code.
bool LanguageExceptionHandler::isEStoreLanguage(const std::optional<std::string>& code) {
    return code && std::find(kEStoreLanguages.begin(), kEStoreLanguages.end(), *code) != kEStoreLanguages.end();
}

bool LanguageExceptionHandler::checkIsLatin() const {
    return languageFile_ && answer(*languageFile_, languageCode(), "isLatin");
}

bool LanguageExceptionHandler::checkIsRTL() const {
    return languageFile_ && answer(*languageFile_, languageCode(), "RTL");
}

bool LanguageExceptionHandler::checkEStoreLanguage() const { return isEStoreLanguage(languageCode()); }

} // namespace services::localizationService
