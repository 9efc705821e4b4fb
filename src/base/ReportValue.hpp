#pragma once
// The arguments of the trace and error facility: the source of a report
// (any polymorphic object: a module, an object a module hands out, an
// event), the values of a trace (texts, numbers, flags, lists and records,
// objects, errors or none) and the error object of an error report.

#include <concepts>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/events/Object.hpp"

namespace base {

class IBase;

// An error handed to Report::ERROR: a numeric id, a message and the
// call-stack text when there is one.
struct ErrorObject {
    int errorID = 0;
    std::string name = "Error";
    std::string message;
    std::optional<std::string> stackTrace;

    static ErrorObject fromException(const std::exception& e, int errorID = 0);
    // "Error: message", or the name alone when there is no message.
    std::string toString() const;
};

// Who reports. Holds the object only for the length of the call.
class ReportSource {
public:
    template <class T>
        requires std::is_polymorphic_v<T>
    ReportSource(const T& source)
        : object_(dynamic_cast<const rt::Object*>(&source)),
          module_(dynamic_cast<const IBase*>(&source)),
          type_(&typeid(source)) {}

    // The object when it is a runtime object, else null.
    const rt::Object* object() const { return object_; }
    // The object when it is a module, else null.
    const IBase* module() const { return module_; }
    // "services.errorService::ErrorService".
    std::string qualifiedClassName() const;
    // The package below the top-level folder: "errorService" for the class
    // above, "errorService.events" for a class of its events folder, "" for a
    // class at the top level ("base::Base").
    std::string packageKey() const;

private:
    const rt::Object* object_;
    const IBase* module_;
    const std::type_info* type_;
};

// The package key of a qualified class name (see ReportSource::packageKey).
std::string packageKeyOf(std::string_view qualifiedClassName);

// One value of a trace. Its text is fixed when it is made.
class ReportValue {
public:
    enum class Kind { None, Flag, Number, Text, Data, Object, Error };

    ReportValue() = default;
    ReportValue(std::nullptr_t) {}
    ReportValue(bool flag);
    template <class N>
        requires(std::is_arithmetic_v<N> && !std::same_as<N, bool>)
    ReportValue(N number) : ReportValue(Kind::Number, static_cast<double>(number)) {}
    ReportValue(const char* text);
    ReportValue(std::string text);
    ReportValue(std::string_view text);
    // Lists and records.
    ReportValue(nlohmann::json data);
    ReportValue(const ErrorObject& error);
    // Any polymorphic object (a module, an object a module hands out).
    template <class T>
        requires std::is_polymorphic_v<T>
    ReportValue(const T& object) : ReportValue(ReportSource(object)) {}
    template <class T>
    ReportValue(const std::shared_ptr<T>& object) {
        if (object) *this = ReportValue(*object);
    }
    template <class T>
    ReportValue(const std::optional<T>& value) {
        if (value) *this = ReportValue(*value);
    }

    Kind kind() const { return kind_; }
    // The value written as text: numbers in their shortest form, flags as
    // true/false, none as "null", lists joined by ",", modules by their
    // qualified class name, other objects as "[object ClassName]", errors as
    // "Error: message".
    const std::string& text() const { return text_; }
    // The value itself, for the kinds that have one.
    bool flag() const { return flag_; }
    double number() const { return number_; }
    const nlohmann::json& data() const { return data_; }
    const rt::Object* object() const { return object_; }
    const std::optional<ErrorObject>& error() const { return error_; }

private:
    ReportValue(Kind kind, double number);
    explicit ReportValue(const ReportSource& source);

    Kind kind_ = Kind::None;
    std::string text_ = "null";
    bool flag_ = false;
    double number_ = 0;
    nlohmann::json data_;
    const rt::Object* object_ = nullptr;
    std::optional<ErrorObject> error_;
};

using ReportValues = std::vector<ReportValue>;

// The values joined by blanks, as a trace writes them.
std::string joinReportValues(const ReportValues& values);

} // namespace base
