/*
 * Defines the storage behind the shared statics and the typed reads of the configuration. The
 * Config functions go through get(), which finds a member by key in configInfo and hands out a
 * reference into it, or into a shared null value. The typed reads then convert or fall back.
 * References returned by get() last until configInfo is changed or replaced.
 */
#include "subApplications/quarklab/utils/References.hpp"

#include <cmath>
#include <unordered_map>

#include "services/soundService/interfaces/ISoundService.hpp"
#include "services/statisticsService/interfaces/IStatisticsService.hpp"

namespace quarklab {

rt::Stage* References::gameStage = nullptr;
IGameApplication* References::gameScreen = nullptr;
rt::json::Value References::configInfo = rt::json::Value::object();
GameDefinitions References::gameInfo;
std::shared_ptr<services::statisticsService::interfaces::IStatisticsService> References::statisticsService;
std::shared_ptr<services::soundService::interfaces::ISoundService> References::soundService;
std::string References::appURL;
std::string References::shareImgURL;

// With configInfo an empty object, positions remembered by Config::get fail its size test, so
// later reads give their fallbacks.
void References::release() {
    gameStage = nullptr;
    configInfo = rt::json::Value::object();
    gameInfo = {};
    statisticsService.reset();
    soundService.reset();
    appURL.clear();
    shareImgURL.clear();
}

void References::sendStatistics(const std::string& path) {
    if (statisticsService) statisticsService->trackNimboPageClick(path);
}

namespace Config {

namespace {
const rt::json::Value& nullValue() {
    static const rt::json::Value v;
    return v;
}
// True reads as 1 and false as 0; a number written as a string gives the fallback.
double toNumber(const rt::json::Value& v, double fallback) {
    if (v.is_number()) return v.get<double>();
    if (v.is_boolean()) return v.get<bool>() ? 1 : 0;
    return fallback;
}
} // namespace

const rt::json::Value& get(const std::string& key) {
    const auto& c = References::configInfo;
    if (!c.is_object()) return nullValue();
    // Where each key was found last; checked against the member there, so
    // a replaced or reordered object is searched again.
    static std::unordered_map<std::string, std::size_t> found;
    const auto& members = c.get_ref<const rt::json::Value::object_t&>();
    // A remembered position is a hint: position 5 in an object that now has 3 members fails the
    // size test, and a different key there fails the name test. Both lead to the full search.
    if (auto hit = found.find(key); hit != found.end() && hit->second < members.size()) {
        const auto& m = *(members.begin() + static_cast<std::ptrdiff_t>(hit->second));
        if (m.first == key) return m.second;
    }
    for (std::size_t i = 0; i < members.size(); ++i) {
        const auto& m = *(members.begin() + static_cast<std::ptrdiff_t>(i));
        if (m.first == key) {
            found[key] = i;
            return m.second;
        }
    }
    return nullValue();
}

double number(const std::string& key, double fallback) { return toNumber(get(key), fallback); }

// Cuts toward zero, so 2.9 gives 2 and -2.9 gives -2; a value that is not finite gives the
// fallback.
int integer(const std::string& key, int fallback) {
    const double d = number(key, fallback);
    return std::isfinite(d) ? static_cast<int>(std::trunc(d)) : fallback;
}

std::string text(const std::string& key, const std::string& fallback) {
    const auto& v = get(key);
    return v.is_string() ? v.get<std::string>() : fallback;
}

// A missing group comes back from get() as null, which is not an object, so it takes the same exit
// as a group of the wrong kind.
double number(const std::string& group, const std::string& key, double fallback) {
    const auto& g = get(group);
    if (!g.is_object()) return fallback;
    auto it = g.find(key);
    return it == g.end() ? fallback : toNumber(*it, fallback);
}

std::string text(const std::string& group, const std::string& key, const std::string& fallback) {
    const auto& g = get(group);
    if (!g.is_object()) return fallback;
    auto it = g.find(key);
    return (it != g.end() && it->is_string()) ? it->get<std::string>() : fallback;
}

} // namespace Config
} // namespace quarklab
