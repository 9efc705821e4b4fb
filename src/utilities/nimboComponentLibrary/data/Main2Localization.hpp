/*
 * Gives fixed text keys named methods and passes other lookups on to a shared ILocalizationObject.
 * The named methods go through text and getL10nText, so the test for a missing object sits in one
 * place for them.
 */
#pragma once
// The twelve common texts over one localization object.

#include <memory>

#include "utilities/nimboComponentLibrary/interfaces/IMain2Localization.hpp"

namespace utilities::nimboComponentLibrary::data {

class Main2Localization final : public interfaces::IMain2Localization {
public:
    // Shares ownership of the object. An empty pointer is accepted, and the lookups then find
    // nothing.
    explicit Main2Localization(std::shared_ptr<ILocalizationObject> object) : object_(std::move(object)) {}

    // The key numbers do not follow the order of the methods, so a new text needs its own key
    // looked up.
    std::string txt_Back() override { return text("field20"); }
    std::string txt_Next() override { return text("field21"); }
    std::string txt_Yes() override { return text("field25"); }
    std::string txt_No() override { return text("field26"); }
    std::string txt_OK() override { return text("field27"); }
    std::string txt_Cancel() override { return text("field28"); }
    std::string txt_Oops_dots() override { return text("field49"); }
    std::string txt_Sorry_Trouble_Loading() override { return text("field68"); }
    std::string txt_Sorry_Cant_Connect_Log_Later() override { return text("field69"); }
    std::string txt_Server_Error() override { return text("field51"); }
    std::string txt_Inactive_Message_2_Min() override { return text("field36"); }
    std::string txt_Inactive_Message_1_Min() override { return text("field37"); }

    // Without an object the result is nullopt, which callers can tell from an empty text.
    std::optional<std::string> getL10nText(const std::string& key, const L10NParams& parameters = {}) override {
        return object_ ? object_->getL10nText(key, parameters) : std::nullopt;
    }
    void setL10nField(rt::TextField& field, const std::string& key, const L10NParams& parameters = {},
                      bool ignoreAttributes = false, const std::optional<std::string>& fontType = std::nullopt) override {
        // Without an object the field is left as it was.
        if (object_) object_->setL10nField(field, key, parameters, ignoreAttributes, fontType);
    }
    std::shared_ptr<ILocalizationObject> localizationObject() override { return object_; }

private:
    // Turns a missing text into an empty string, so the named methods cannot report that a key was
    // not found.
    std::string text(const char* key) { return getL10nText(key).value_or(""); }

    std::shared_ptr<ILocalizationObject> object_;
};

} // namespace utilities::nimboComponentLibrary::data
