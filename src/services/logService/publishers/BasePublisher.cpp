/*
 * Decides which entries a publisher lets through, using a set of enabled level names and a table
 * of class filters keyed by package. The setters only change these two tables, and
 * checkLevelClassFilter() reads them for each entry. Publishers that send text call that check
 * first and formatted() after it.
 */
#include "services/logService/publishers/BasePublisher.hpp"

#include <algorithm>

#include "services/logService/formatters/DefaultFormatter.hpp"

namespace services::logService::publishers {

namespace {

std::string modulePackage(const base::IBase& module) { return interfaces::packageOf(module.toString()); }

} // namespace

const std::vector<std::string>& BasePublisher::builtInLevels() {
    static const std::vector<std::string> levels{"FATAL", "ERROR", "WARN", "VERSION", "CONFIG", "SERVER_CALL",
                                                 "INFO", "DEBUG"};
    return levels;
}

BasePublisher::BasePublisher() : formatter_(std::make_shared<formatters::DefaultFormatter>()) { resetLevels(); }

void BasePublisher::addLevel(const std::string& level, std::int32_t) { levels_.insert(level); }

void BasePublisher::removeLevel(const std::string& level) { levels_.erase(level); }

void BasePublisher::resetLevels() { levels_ = std::set<std::string>(builtInLevels().begin(), builtInLevels().end()); }

// Replaces the whole set, so levels added by name earlier are gone afterwards. The range includes
// the named level itself: "WARN" leaves FATAL, ERROR and WARN.
void BasePublisher::setLevel(const std::string& level) {
    const auto& all = builtInLevels();
    const auto found = std::find(all.begin(), all.end(), level);
    // A level outside the built-in list enables every built-in level.
    levels_ = std::set<std::string>(all.begin(), found == all.end() ? all.end() : found + 1);
}

void BasePublisher::setClassFilterForBaseInstance(const base::IBase& module, const std::string& filterType,
                                                  const std::vector<std::string>& classNames) {
    // An unknown type returns before the table is touched, so an earlier filter of the package
    // stays in force.
    if (filterType != FILTER_TYPE_INCLUDE && filterType != FILTER_TYPE_EXCLUDE) return;
    PackageFilter& filter = filters_[modulePackage(module)];
    filter.type = filterType;
    filter.classes = classNames;
}

void BasePublisher::clearClassFilterForBaseInstance(const base::IBase& module) {
    // The muted flag stays.
    PackageFilter& filter = filters_[modulePackage(module)];
    filter.type.clear();
    // Without a class list the check skips this package, and the filter of a shorter matching
    // package can decide instead.
    filter.classes.reset();
}

void BasePublisher::disableClassFilteringForPackage(const base::IBase& module) {
    PackageFilter& filter = filters_[modulePackage(module)];
    filter.muted = true;
    // The empty list is needed: the check passes over filters without a list, so the muted flag
    // alone would have no effect.
    filter.classes.emplace();
}

bool BasePublisher::checkLevelClassFilter(const std::string& level, const std::string& package,
                                          const std::string& className) const {
    if (!levelEnabled(level)) return false;
    // This also catches the per-class levels, such as "DEBUG_Foo"; other levels never reach the
    // class filters.
    if (level.find("DEBUG") == std::string::npos) return true;
    if (package.empty()) return true;
    const PackageFilter* judge = nullptr;
    std::size_t judgeLength = 0;
    for (const auto& [path, filter] : filters_) {
        if (!filter.classes || !package.starts_with(path)) continue;
        // The longest match wins: with filters for "a" and "a.b", an entry from "a.b.c" is judged
        // by "a.b".
        if (!judge || path.size() > judgeLength) judge = &filter, judgeLength = path.size();
    }
    if (!judge) return true;
    if (judge->muted) return false;
    const bool listed = std::find(judge->classes->begin(), judge->classes->end(), className) != judge->classes->end();
    // With the include type and the list {Foo}, Foo passes and Bar does not; the exclude type
    // turns both results round.
    return listed ? judge->type == FILTER_TYPE_INCLUDE : judge->type == FILTER_TYPE_EXCLUDE;
}

std::string BasePublisher::formatted(const interfaces::LogEntry& entry) const {
    return formatter_ ? formatter_->format(entry) : std::string();
}

} // namespace services::logService::publishers
