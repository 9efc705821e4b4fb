#pragma once
// The bridge to the script of the web page that hosts the app (web build).
// The app calls page functions by name; the page calls back functions that
// the app exposed by name. Off a web page the bridge is unavailable: calls
// do nothing and answer null.

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

namespace rt::platform {

class PageBridge {
public:
    using Json = nlohmann::json;
    // A function the page may call; its result goes back to the page.
    using PageFunction = std::function<Json(const Json& args)>;

    virtual ~PageBridge() = default;

    virtual bool available() const = 0;
    // Calls the page function with args, a JSON array holding one element
    // per argument. Answers what the function returned, null when it
    // returned nothing or the bridge is unavailable.
    virtual Json call(const std::string& functionName, const Json& args = Json::array()) = 0;
    // Exposes fn to the page under name; a later one under the same name
    // replaces it. The page's calls arrive on the loop.
    virtual void addCallback(const std::string& name, PageFunction fn) = 0;
};

// The answer of every build that is not inside a web page.
class UnavailablePageBridge final : public PageBridge {
public:
    bool available() const override { return false; }
    Json call(const std::string&, const Json&) override { return nullptr; }
    void addCallback(const std::string&, PageFunction) override {}
};

} // namespace rt::platform
