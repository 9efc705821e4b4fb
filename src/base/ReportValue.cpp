/*
 * Turns what a caller reports into text and works out which package it comes from. A ReportSource
 * is reduced to a qualified class name, from which packageKeyOf cuts the package key. The
 * ReportValue constructors compute their text at once, so joinReportValues only strings finished
 * texts together and never goes back to the reported object.
 */
#include "base/ReportValue.hpp"

#include "base/IBase.hpp"
#include "runtime/data/NumberText.hpp"
#include "runtime/modules/ClassRegistry.hpp"

namespace base {

ErrorObject ErrorObject::fromException(const std::exception& e, int errorID) {
    ErrorObject error;
    error.errorID = errorID;
    error.message = e.what();
    return error;
}

std::string ErrorObject::toString() const {
    return message.empty() ? name : name + ": " + message;
}

std::string ReportSource::qualifiedClassName() const {
    if (object_) return rt::qualifiedClassName(*object_);
    // type_ is the dynamic type, so a reference to a base class still names the derived one; a
    // registered name wins over the derived one.
    if (auto registered = rt::ClassRegistry::instance().registeredNameOf(*type_)) return *registered;
    return rt::derivedClassName(*type_);
}

std::string ReportSource::packageKey() const {
    return packageKeyOf(qualifiedClassName());
}

std::string packageKeyOf(std::string_view qualifiedClassName) {
    const auto sep = qualifiedClassName.rfind("::");
    if (sep == std::string_view::npos) return "";
    const std::string_view packagePath = qualifiedClassName.substr(0, sep);
    // Cuts off the top-level folder: "services.errorService.events::X" gives
    // "errorService.events", while "base::Base" has no dot and gives an empty key.
    const auto firstDot = packagePath.find('.');
    if (firstDot == std::string_view::npos) return "";
    return std::string(packagePath.substr(firstDot + 1));
}

namespace {

std::string dataText(const nlohmann::json& data) {
    switch (data.type()) {
    case nlohmann::json::value_t::null: return "null";
    case nlohmann::json::value_t::boolean: return data.get<bool>() ? "true" : "false";
    case nlohmann::json::value_t::string: return data.get<std::string>();
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
    case nlohmann::json::value_t::number_float: return rt::numberToString(data.get<double>());
    case nlohmann::json::value_t::array: {
        std::string text;
        for (std::size_t i = 0; i < data.size(); ++i) {
            // The comma comes before the null check, so empty slots keep their place:
            // [1,[2,null],3] becomes "1,2,,3".
            if (i) text += ',';
            // Empty slots of a list print as nothing, like the original runtime.
            if (!data[i].is_null()) text += dataText(data[i]);
        }
        return text;
    }
    default: return "[object Object]";
    }
}

} // namespace

ReportValue::ReportValue(bool flag) : kind_(Kind::Flag), text_(flag ? "true" : "false"), flag_(flag) {}

ReportValue::ReportValue(Kind kind, double number)
    : kind_(kind), text_(rt::numberToString(number)), number_(number) {}

ReportValue::ReportValue(const char* text) : ReportValue(std::string(text ? text : "")) {
    // A null pointer ends as a none value reading "null"; the empty string above only keeps
    // std::string from being built from null.
    if (!text) *this = ReportValue();
}

ReportValue::ReportValue(std::string text) : kind_(Kind::Text), text_(std::move(text)) {}

ReportValue::ReportValue(std::string_view text) : ReportValue(std::string(text)) {}

// text_ is declared before data_ and so is initialised first; with the members swapped, the text
// would come from moved-from data.
ReportValue::ReportValue(nlohmann::json data) : kind_(Kind::Data), text_(dataText(data)), data_(std::move(data)) {}

ReportValue::ReportValue(const ErrorObject& error) : kind_(Kind::Error), text_(error.toString()), error_(error) {}

// object_ is a bare pointer that keeps nothing alive, and it is null for a polymorphic type
// outside rt::Object although the kind is still Object.
ReportValue::ReportValue(const ReportSource& source) : kind_(Kind::Object), object_(source.object()) {
    if (source.module()) {
        text_ = source.module()->toString();
    } else {
        text_ = "[object " + rt::simpleName(source.qualifiedClassName()) + "]";
    }
}

std::string joinReportValues(const ReportValues& values) {
    std::string text;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i) text += ' ';
        text += values[i].text();
    }
    return text;
}

} // namespace base
