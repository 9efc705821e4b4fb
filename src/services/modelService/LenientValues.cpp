#include "services/modelService/LenientValues.hpp"

#include <cctype>
#include <cmath>
#include <cstdlib>

#include "runtime/data/NumberText.hpp"

namespace services::modelService::lenient {

namespace {
std::int32_t wrap32(long double d) {
    if (!std::isfinite(static_cast<double>(d))) return 0;
    long double m = std::fmod(std::trunc(d), 4294967296.0L);
    if (m < 0) m += 4294967296.0L;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(m));
}
}  // namespace

const rt::json::Value* member(const rt::json::Value& source, const std::string& key) {
    if (!source.is_object()) return nullptr;
    auto it = source.find(key);
    return it == source.end() ? nullptr : &*it;
}

std::optional<std::string> textOf(const rt::json::Value* value) {
    if (!value || value->is_null() || value->is_object() || value->is_array()) return std::nullopt;
    if (value->is_string()) return value->get<std::string>();
    if (value->is_boolean()) return value->get<bool>() ? "true" : "false";
    if (value->is_number_integer()) return std::to_string(value->get<std::int64_t>());
    if (value->is_number_unsigned()) return std::to_string(value->get<std::uint64_t>());
    return rt::numberToString(value->get<double>());
}

std::optional<std::int64_t> wholeNumberOf(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    const std::size_t digitsStart = i;
    long double v = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) v = v * 10 + (text[i++] - '0');
    if (i == digitsStart) return std::nullopt;
    v = negative ? -v : v;
    return wrap32(v);
}

std::optional<std::int64_t> wholeNumber(const rt::json::Value* value) {
    if (value && value->is_number()) return wrap32(value->get<double>());
    auto t = textOf(value);
    return t ? wholeNumberOf(*t) : std::nullopt;
}

std::optional<double> wholeNumberReal(const rt::json::Value* value) {
    if (value && value->is_number()) {
        const double d = value->get<double>();
        return std::isfinite(d) ? std::optional<double>(std::trunc(d)) : std::nullopt;
    }
    auto t = textOf(value);
    if (!t) return std::nullopt;
    std::size_t i = t->find_first_not_of(" \t\r\n");
    if (i == std::string::npos) return std::nullopt;
    bool negative = false;
    if ((*t)[i] == '-' || (*t)[i] == '+') negative = (*t)[i++] == '-';
    const std::size_t digitsStart = i;
    double v = 0;
    while (i < t->size() && std::isdigit(static_cast<unsigned char>((*t)[i]))) v = v * 10 + ((*t)[i++] - '0');
    if (i == digitsStart) return std::nullopt;
    return negative ? -v : v;
}

std::int32_t wholeNumberOr0(const rt::json::Value* value) {
    return static_cast<std::int32_t>(wholeNumber(value).value_or(0));
}

std::int32_t numberValueOr0(const rt::json::Value* value) {
    if (value && value->is_number()) return wrap32(value->get<double>());
    auto t = textOf(value);
    if (!t) return 0;
    std::size_t b = t->find_first_not_of(" \t\r\n");
    std::size_t e = t->find_last_not_of(" \t\r\n");
    if (b == std::string::npos) return 0;  // an empty text reads as 0
    const std::string trimmed = t->substr(b, e - b + 1);
    char* end = nullptr;
    double d = std::strtod(trimmed.c_str(), &end);
    if (!end || *end != '\0') return 0;
    return wrap32(d);
}

std::optional<std::string> text(const rt::json::Value* value) { return textOf(value); }

DayDate dayDateOf(const std::string& text) {
    DayDate out;
    int parts[3] = {0, 0, 0};
    std::size_t pos = 0;
    for (int k = 0; k < 3; ++k) {
        std::size_t next = text.find('-', pos);
        if ((k < 2) != (next != std::string::npos)) return out;
        std::string piece = text.substr(pos, k < 2 ? next - pos : std::string::npos);
        if (piece.empty()) return out;
        for (char c : piece)
            if (!std::isdigit(static_cast<unsigned char>(c))) return out;
        parts[k] = std::atoi(piece.c_str());
        pos = next + 1;
    }
    std::tm tm{};
    tm.tm_year = parts[0] - 1900;
    tm.tm_mon = parts[1] - 1;
    tm.tm_mday = parts[2];
    tm.tm_isdst = -1;
    std::time_t t = std::mktime(&tm);
    if (t == static_cast<std::time_t>(-1)) return out;
    out.valid = true;
    out.year = tm.tm_year + 1900;
    out.month = tm.tm_mon + 1;
    out.day = tm.tm_mday;
    out.localMidnight = t;
    return out;
}

std::optional<DayDate> dayDate(const rt::json::Value* value) {
    auto t = textOf(value);
    if (!t) return std::nullopt;
    return dayDateOf(*t);
}

}  // namespace services::modelService::lenient
