/*
 * Turns keys of one localized XML file into finished texts and puts them into text fields with a
 * font that suits the language. The document is either handed over at construction or read by
 * loadXML(), which ends in an XML_LOADED or XML_FAILED_TO_LOAD event; until there is a document,
 * text requests are reported as errors. getL10nText() looks up the key and fills the placeholders,
 * and setL10nField() builds on it, then sets the format and applies the key's attributes. The
 * language answers come from the localization service at each call, whereas the locale in the path
 * is fixed at construction.
 */
#include "services/localizationService/LocalizationObject.hpp"

#include "base/Report.hpp"
#include "contracts/ICore.hpp"
#include "runtime/data/Utf8.hpp"
#include "runtime/text/TextField.hpp"
#include "services/assetLoaderService/events/AssetLoaderEvent.hpp"
#include "services/assetLoaderService/interfaces/IAssetLoaderService.hpp"
#include "services/fontService/interfaces/IFontService.hpp"
#include "services/localizationService/L10NParamObject.hpp"
#include "services/localizationService/events/LocalizationObjectEvent.hpp"
#include "utilities/stringFormattingUtility/interfaces/IStringFormattingUtility.hpp"

namespace services::localizationService {

using assetLoaderService::events::AssetLoaderEvent;
using base::Report;
using events::LocalizationObjectEvent;

namespace {

// A missing core and an unset languageCode both give an empty locale, which leaves an empty folder
// name in the path.
std::string configuredLocale(core::ICore* core) {
    if (!core) return {};
    return core->getFlashVar("languageCode").value_or("");
}

std::string localizationFolder(core::ICore* core) { return core ? core->paths().DATA_L10N() : std::string(); }

} // namespace

// Both public constructors end here. The path is built from locale_ and xmlFileName_, which works
// because the class declares those two before xmlPath_; keep that order. With the folder "l10n/",
// the locale "FR_FR" and the file "shop.xml" the path is "l10n/FR_FR/shop.xml"; without a file
// name it stops after the last slash.
LocalizationObject::LocalizationObject(core::ICore* core, std::string serviceName, int viewId,
                                       LocalizationLinks links, std::optional<std::string> fileName,
                                       LocalizedDocument document)
    : ServiceObjectBase(core, std::move(serviceName), viewId),
      links_(std::move(links)),
      locale_(configuredLocale(core)),
      xmlFileName_(std::move(fileName)),
      xmlPath_(localizationFolder(core) + locale_ + "/" + xmlFileName_.value_or("")),
      xmlContent_(std::move(document)) {
    // If the service is already gone, the cast yields null and the object gets a null parent.
    setParentService(std::dynamic_pointer_cast<serviceBase::IServiceBase>(links_.localizationService.lock()));
}

LocalizationObject::LocalizationObject(core::ICore* core, std::string serviceName, int viewId,
                                       LocalizationLinks links, std::string fileName)
    : LocalizationObject(core, std::move(serviceName), viewId, std::move(links),
                         std::optional<std::string>(std::move(fileName)), nullptr) {}

LocalizationObject::LocalizationObject(core::ICore* core, std::string serviceName, int viewId,
                                       LocalizationLinks links, LocalizedDocument document)
    : LocalizationObject(core, std::move(serviceName), viewId, std::move(links), std::nullopt, std::move(document)) {}

// The file loader's listeners point at this object and must not outlive it.
LocalizationObject::~LocalizationObject() { releaseFileLoader(); }

// Asked anew each time instead of being stored; once the service is gone the answer is false, so
// setL10nField() then takes the device font branch.
bool LocalizationObject::isLatin() const {
    const auto service = links_.localizationService.lock();
    return service && service->isLatin();
}

bool LocalizationObject::isRTL() const {
    const auto service = links_.localizationService.lock();
    return service && service->isRTL();
}

bool LocalizationObject::isEStoreLanguage() const {
    const auto service = links_.localizationService.lock();
    return service && service->isEStoreLanguage();
}

std::shared_ptr<IL10NParamObject> LocalizationObject::getNewL10NParamObject(std::optional<std::string> name,
                                                                             std::optional<std::string> value,
                                                                             bool valueIsKey) {
    return std::make_shared<L10NParamObject>(std::move(name), std::move(value), valueIsKey);
}

// Fills one parameter at a time, so the record for the utility has a single entry.
std::string LocalizationObject::fillParameter(const std::string& text, const std::string& name,
                                              const std::string& value) const {
    if (const auto formatting = links_.stringFormattingUtility.lock()) {
        rt::json::Value record = rt::json::Value::object();
        record[name] = value;
        return formatting->replaceWithParameters(text, record);
    }
    // Without the utility the placeholders are still filled, the same way.
    const std::string placeholder = "[" + name + "]";
    std::string out;
    std::size_t from = 0;
    // The search runs over the original text and continues behind each match, so a value that
    // contains its own placeholder is not filled again. For "Hi [name], [name]!" with "Bob", the
    // first match is at 3 and the search resumes at 9; the second is at 11 and resumes at 17, and
    // the tail "!" completes "Hi Bob, Bob!".
    for (std::size_t at; (at = text.find(placeholder, from)) != std::string::npos; from = at + placeholder.size())
        out.append(text, from, at - from).append(value);
    return out.append(text, from, std::string::npos);
}

std::optional<std::string> LocalizationObject::getL10nText(const std::string& key, const L10NParams& parameters) {
    if (!xmlContent_) {
        Report::ERROR(*this, Report::SEV_3_ERROR(), "XML CONTENT IS NULL inside getL10nText");
        return std::nullopt;
    }
    std::string text = attributes::AttributeController::keyText(*xmlContent_, key);
    for (const auto& parameter : parameters) {
        // A parameter lacking a name or value leaves its placeholder visible in the text; an empty
        // value, by contrast, counts as present and removes the placeholder.
        if (!parameter || !parameter->paramName() || !parameter->paramValue()) continue;
        // The parameter keeps the looked-up text as its value, as callers
        // read it back afterwards.
        if (parameter->isValueL10NKey())
            parameter->setParamValue(attributes::AttributeController::keyText(*xmlContent_, *parameter->paramValue()));
        // Each parameter works on the result of the one before, so order matters: if the value for
        // "a" contains "[b]", a later parameter "b" fills that too.
        text = fillParameter(text, *parameter->paramName(), *parameter->paramValue());
    }
    return text;
}

// The caller's font wins, then the medium font from the font service's list, and the fixed default
// comes last, when the service or its list is absent.
std::string LocalizationObject::latinFontName(const std::optional<std::string>& fontName) const {
    if (fontName) return *fontName;
    if (const auto fonts = links_.fontService.lock())
        if (const auto list = fonts->fontsList()) return list->NIMBO_MEDIUM();
    return DEFAULT_LATIN_FONT;
}

void LocalizationObject::setL10nField(rt::TextField& field, const std::string& key, const L10NParams& parameters,
                                      bool ignoreAttributes, const std::optional<std::string>& fontName) {
    // Without a document the field is left exactly as it was, text and format included.
    if (!xmlContent_) {
        Report::ERROR(*this, Report::SEV_3_ERROR(), "XML CONTENT IS NULL inside setL10nField");
        return;
    }
    // The document was checked above, so getL10nText() has a result here; the fallback to an empty
    // text just unwraps the optional.
    field.setText(getL10nText(key, parameters).value_or(""));
    if (isRTL()) sharedFormat_.align = rt::TextAlign::Right;
    if (isLatin()) {
        field.setEmbedFonts(true);
        // Starting from the field's own format changes the font alone and keeps its other
        // settings, such as size and colour.
        rt::TextFormat format = field.getTextFormat();
        format.font = latinFontName(fontName);
        field.setDefaultTextFormat(format);
        field.setTextFormat(format);
    } else {
        // Only the shared format's own settings reach the field, so a
        // right-to-left alignment stays with every later field too.
        field.setEmbedFonts(false);
        sharedFormat_.font = DEVICE_FONT;
        field.setTextFormat(sharedFormat_);
        field.setDefaultTextFormat(sharedFormat_);
    }
    // Attributes come last, so that the format set above cannot overwrite what they change.
    if (!ignoreAttributes) attributeController_.checkAttributes(*xmlContent_, key, field);
}

// Calling this again abandons a read still in progress, and that earlier read then raises no event
// here.
void LocalizationObject::loadXML() {
    releaseFileLoader();
    const auto assetLoader = links_.assetLoaderService.lock();
    if (assetLoader) fileLoader_ = assetLoader->createFileLoaderObject(xmlPath_);
    // Covers both a service that is gone and one that returned no loader; the caller hears of it
    // through the same event as a failed read, raised before loadXML() returns.
    if (!fileLoader_) {
        traceOut("No asset loader service to read " + xmlPath_);
        return raise(LocalizationObjectEvent::XML_FAILED_TO_LOAD);
    }
    fileLoader_->addEventListener(AssetLoaderEvent::ALS_FILE_LOADED,
                                  rt::Callback(this, &LocalizationObject::onFileLoaded));
    fileLoader_->addEventListener(AssetLoaderEvent::ALS_FILE_NOT_LOADED,
                                  rt::Callback(this, &LocalizationObject::onFileNotLoaded));
    fileLoader_->loadFile();
}

void LocalizationObject::onFileLoaded(AssetLoaderEvent&) {
    if (!fileLoader_) return;
    std::string text = fileLoader_->loadedFile().text();
    // Released before any event is raised: a listener may call loadXML() from inside the event,
    // and a release after that would drop the new loader instead of the finished one.
    releaseFileLoader();
    if (const auto bad = rt::utf8::firstInvalidByte(text)) {
        const std::string why =
            xmlPath_ + " is not valid UTF-8 (byte " + std::to_string(*bad) + "); each bad byte is read as U+FFFD";
        traceOut(why);
        base::Report::ERROR(*this, base::Report::SEV_4_ERROR(), why);
        text = rt::utf8::repaired(text);
    }
    auto parsed = rt::xml::parse(text);
    if (!parsed) {
        // Not a localized text file: the object keeps what it had.
        traceOut(xmlPath_ + " is not XML (" + parsed.error().describe() + ")");
        return raise(LocalizationObjectEvent::XML_FAILED_TO_LOAD);
    }
    // A new document replaces the pointer rather than changing the old one, so callers still
    // holding an earlier xmlContent() keep a valid, unchanged document.
    xmlContent_ = std::make_shared<const rt::xml::Document>(std::move(parsed).value());
    raise(LocalizationObjectEvent::XML_LOADED);
}

void LocalizationObject::onFileNotLoaded(AssetLoaderEvent&) {
    releaseFileLoader();
    raise(LocalizationObjectEvent::XML_FAILED_TO_LOAD);
}

void LocalizationObject::releaseFileLoader() {
    if (!fileLoader_) return;
    // The loader may be the one dispatching right now; it keeps itself
    // alive for the length of its dispatch.
    const auto loader = std::move(fileLoader_);
    loader->removeEventListener(AssetLoaderEvent::ALS_FILE_LOADED,
                                rt::Callback(this, &LocalizationObject::onFileLoaded));
    loader->removeEventListener(AssetLoaderEvent::ALS_FILE_NOT_LOADED,
                                rt::Callback(this, &LocalizationObject::onFileNotLoaded));
}

// The event lives on the stack and ends with this call, so a listener must copy what it wants to
// keep. It carries the object's identifier and view id, by which a listener can tell several
// objects apart.
void LocalizationObject::raise(const char* identifier) {
    LocalizationObjectEvent event(coreRef(), serviceName(), identifier, this, uniqueIdentifier(), viewID());
    dispatchEvent(event);
}

} // namespace services::localizationService
