#pragma once
// Opening a web address in a browser window, outside the app.

#include <string>

namespace rt::platform {

class PageNavigator {
public:
    virtual ~PageNavigator() = default;
    virtual bool available() const = 0;
    // Hands an http or https address on to the browser, in the window
    // named by target ("_blank", "_self", ...). Other schemes (javascript:,
    // file:, ...) and malformed text are refused. Returns whether the
    // address was handed on.
    bool navigate(const std::string& url, const std::string& target = "_blank");

protected:
    virtual bool open(const std::string& url, const std::string& target) = 0;
};

class UnavailablePageNavigator final : public PageNavigator {
public:
    bool available() const override { return false; }

protected:
    bool open(const std::string&, const std::string&) override { return false; }
};

// True for "http://host..." and "https://host..." (any letter case of the
// scheme) without blanks or control characters.
bool isWebAddress(const std::string& url);

} // namespace rt::platform
