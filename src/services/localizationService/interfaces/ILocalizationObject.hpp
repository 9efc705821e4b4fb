#pragma once
// A localization object: the texts of one localized text file (root
// `fields`, one element per key, the text as the element's character
// content) with named "[placeholder]" parameters, and text fields set up
// for the current language (font, embedding, right-to-left alignment) plus
// the key's own layout attributes.
//
// An object made over an XML document is usable at once; one made by file
// name after loadXML() has raised "XML LOADED". Its events travel on the bus
// under the object's own unique identifier, so listeners attach to the
// object. The object belongs to its caller.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/data/Xml.hpp"
#include "serviceBase/IServiceObjectBase.hpp"
#include "services/localizationService/interfaces/IL10NParamObject.hpp"

namespace rt {
class TextField;
}

namespace services::localizationService::interfaces {

// A parsed localized text file, shared read-only between its users.
using LocalizedDocument = std::shared_ptr<const rt::xml::Document>;
using L10NParams = std::vector<std::shared_ptr<IL10NParamObject>>;

class ILocalizationObject : public virtual serviceBase::IServiceObjectBase {
public:
    DORVEL_INTERFACE(ILocalizationObject);

    // Puts the key's text into the field: for a Latin language with the
    // embedded display font (fontName, else the font service's default),
    // otherwise with the device font "_sans" (right-aligned when the
    // language is written right to left); then, unless ignoreAttributes, the
    // key's layout attributes, which win over the font and alignment.
    // Without file content a severity-3 report and the field stays as it is.
    virtual void setL10nField(rt::TextField& field, const std::string& key, const L10NParams& parameters = {},
                              bool ignoreAttributes = false,
                              const std::optional<std::string>& fontName = std::nullopt) = 0;
    // The key's text (empty when the file lacks the key) with the parameters
    // filled in, in list order. None, with a severity-3 report, when the
    // object holds no file content.
    virtual std::optional<std::string> getL10nText(const std::string& key, const L10NParams& parameters = {}) = 0;
    // Reads the file at xmlPath through the asset loader service and raises
    // "XML LOADED" or "XML FILE FAILED TO LOAD" on the object.
    virtual void loadXML() = 0;
    virtual std::shared_ptr<IL10NParamObject> getNewL10NParamObject(std::optional<std::string> name = std::nullopt,
                                                                    std::optional<std::string> value = std::nullopt,
                                                                    bool valueIsKey = false) = 0;

    // The configuration's languageCode at creation; empty when it had none.
    virtual std::string locale() const = 0;
    // The file name given at creation; none for an object over a document.
    virtual std::optional<std::string> xmlFileName() const = 0;
    // The localization folder + locale + "/" + file name.
    virtual std::string xmlPath() const = 0;
    // The file content; null until loaded.
    virtual LocalizedDocument xmlContent() const = 0;

    // The localization service's facts, read at each call.
    virtual bool isLatin() const = 0;
    virtual bool isRTL() const = 0;
    virtual bool isEStoreLanguage() const = 0;
};

} // namespace services::localizationService::interfaces
