#pragma once
// The common part of every publisher: its formatter and name, the set of
// enabled levels and the class filters per package.
//
// An entry passes when its level is enabled and, for levels whose name
// contains "DEBUG", when the class filter of the longest filtered package
// that is a text prefix of the entry's package lets its class through (a
// muted package lets nothing through).

#include <map>
#include <set>
#include <string>
#include <vector>

#include "services/logService/interfaces/IPublisher.hpp"

namespace services::logService::publishers {

class BasePublisher : public virtual interfaces::IPublisher {
public:
    static constexpr const char* FILTER_TYPE_INCLUDE = "FILTER_TYPE_INCLUDE";
    static constexpr const char* FILTER_TYPE_EXCLUDE = "FILTER_TYPE_EXCLUDE";
    // Most severe first; VERSION stands before CONFIG here.
    static const std::vector<std::string>& builtInLevels();

    BasePublisher();

    std::optional<std::string> publisherName() const override { return name_; }
    void setPublisherName(std::string name) override { name_ = std::move(name); }
    std::shared_ptr<interfaces::IFormatter> formatter() const override { return formatter_; }
    void setFormatter(std::shared_ptr<interfaces::IFormatter> formatter) override { formatter_ = std::move(formatter); }

    // The colour is for publishers that show one; the base ignores it.
    void addLevel(const std::string& level, std::int32_t color = DEFAULT_LEVEL_COLOR) override;
    void removeLevel(const std::string& level) override;
    void setLevel(const std::string& level) override;
    void resetLevels() override;

    void setClassFilterForBaseInstance(const base::IBase& module, const std::string& filterType,
                                       const std::vector<std::string>& classNames) override;
    void clearClassFilterForBaseInstance(const base::IBase& module) override;
    void disableClassFilteringForPackage(const base::IBase& module) override;

    void cleanup() override {}

    bool checkLevelClassFilter(const std::string& level, const std::string& package, const std::string& className) const;
    bool levelEnabled(const std::string& level) const { return levels_.contains(level); }

protected:
    // The entry's text by this publisher's formatter.
    std::string formatted(const interfaces::LogEntry& entry) const;

private:
    struct PackageFilter {
        std::string type;
        std::optional<std::vector<std::string>> classes;
        bool muted = false;
    };

    std::optional<std::string> name_;
    std::shared_ptr<interfaces::IFormatter> formatter_;
    std::set<std::string> levels_;
    std::map<std::string, PackageFilter> filters_;
};

} // namespace services::logService::publishers
