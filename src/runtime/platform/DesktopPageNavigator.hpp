#pragma once
// The desktop's address opener: hands an http or https address to the
// desktop's URL opener (xdg-open), started without a shell with the
// address as its one argument. A headless run only traces the address.

#include <functional>
#include <string>
#include <vector>

#include "runtime/platform/PageNavigator.hpp"

namespace rt::platform {

class DesktopPageNavigator final : public PageNavigator {
public:
    // `traceOnly`: the address is traced, nothing is started.
    DesktopPageNavigator(bool traceOnly, std::function<void(const std::string&)> trace,
                         std::string opener = "xdg-open");
    ~DesktopPageNavigator() override;

    bool available() const override { return true; }

protected:
    bool open(const std::string& url, const std::string& target) override;

private:
    void reap();

    bool traceOnly_;
    std::function<void(const std::string&)> trace_;
    std::string opener_;
    std::vector<int> children_;
};

} // namespace rt::platform
