#pragma once
// The log service module. It chooses a level for every entry, keeps the
// publishers by name and the package level records, and forwards level and
// filter settings to the publishers. Every entry point ends in the write
// step, which drops the entry: the service produces no output at all.
//
// Package levels: registering a module for reporting stores, under its
// package, the levels "INFO_" + class and "DEBUG_" + class. info() of a
// source whose package starts with a stored package (the longest such one
// wins) uses that info level; the first use adds the level to every
// publisher and makes an entry "added <level>" at that level.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "services/logService/interfaces/ILogService.hpp"
#include "services/logService/utils/JSONEncoder.hpp"
#include "serviceBase/ServiceBase.hpp"

namespace rt {
class DisplayObjectContainer;
}

namespace services::logService {

class LogService : public serviceBase::ServiceBase, public virtual ILogService {
public:
    static constexpr const char* VERSION = "2.2.0 - For device - remove stuff";

    static constexpr const char* LEVEL_FATAL_TEXT = "FATAL";
    static constexpr const char* LEVEL_ERROR_TEXT = "ERROR";
    static constexpr const char* LEVEL_WARN_TEXT = "WARN";
    static constexpr const char* LEVEL_CONFIG_TEXT = "CONFIG";
    static constexpr const char* LEVEL_VERSION_TEXT = "VERSION";
    static constexpr const char* LEVEL_SERVER_CALL_TEXT = "SERVER_CALL";
    static constexpr const char* LEVEL_INFO_TEXT = "INFO";
    static constexpr const char* LEVEL_DEBUG_TEXT = "DEBUG";
    static constexpr const char* SERVICE_INFO_PREFIX = "INFO_";
    static constexpr const char* SERVICE_DEBUG_PREFIX = "DEBUG_";
    static constexpr const char* FILTER_TYPE_INCLUDE_TEXT = "FILTER_TYPE_INCLUDE";
    static constexpr const char* FILTER_TYPE_EXCLUDE_TEXT = "FILTER_TYPE_EXCLUDE";
    static constexpr const char* PUBLISHER_SOS_MAX_NAME = "SOS_MAX";
    static constexpr const char* PUBLISHER_FIREBUG_NAME = "FIREBUG";
    static constexpr const char* PUBLISHER_TRACE_NAME = "TRACE";
    static constexpr const char* PUBLISHER_SERVER_NAME = "SERVER";
    static constexpr const char* PUBLISHER_TRACE_WINDOW_NAME = "TRACE_WINDOW";

    struct PackageLevels {
        std::string info_logLevel;
        std::string debug_logLevel;
        bool info_added = false;
        bool debug_added = false;
    };

    LogService();
    ~LogService() override;

    // The running instance; null when there is none.
    static LogService* getInstance();

    // Reports ready first, then finishes its own start (see the live rule in
    // the source).
    void init() override;

    std::string FILTER_TYPE_INCLUDE() const override { return FILTER_TYPE_INCLUDE_TEXT; }
    std::string FILTER_TYPE_EXCLUDE() const override { return FILTER_TYPE_EXCLUDE_TEXT; }
    std::string PUBLISHER_SOS_MAX() const override { return PUBLISHER_SOS_MAX_NAME; }
    std::string PUBLISHER_TRACE_WINDOW() const override { return PUBLISHER_TRACE_WINDOW_NAME; }
    std::string PUBLISHER_TRACE() const override { return PUBLISHER_TRACE_NAME; }
    std::string PUBLISHER_SERVER() const override { return PUBLISHER_SERVER_NAME; }
    std::string PUBLISHER_FIREBUG() const override { return PUBLISHER_FIREBUG_NAME; }
    std::string LEVEL_FATAL() const override { return LEVEL_FATAL_TEXT; }
    std::string LEVEL_ERROR() const override { return LEVEL_ERROR_TEXT; }
    std::string LEVEL_WARN() const override { return LEVEL_WARN_TEXT; }
    std::string LEVEL_CONFIG() const override { return LEVEL_CONFIG_TEXT; }
    std::string LEVEL_VERSION() const override { return LEVEL_VERSION_TEXT; }
    std::string LEVEL_SERVER_CALL() const override { return LEVEL_SERVER_CALL_TEXT; }
    std::string LEVEL_INFO() const override { return LEVEL_INFO_TEXT; }
    std::string LEVEL_DEBUG() const override { return LEVEL_DEBUG_TEXT; }

    void fatal(const base::ReportSource& source, const base::ReportValues& values) override;
    void error(const base::ReportSource& source, const base::ReportValues& values) override;
    void warn(const base::ReportSource& source, const base::ReportValues& values) override;
    void info(const base::ReportSource& source, const base::ReportValues& values) override;
    void debug(const base::ReportSource& source, const base::ReportValues& values) override;
    void log(const base::ReportSource& source, const std::string& level, const base::ReportValues& values) override;
    // An entry with the service as source and the message as its one value.
    void logAnonymously(const std::string& level, const std::string& message);

    bool addPublisherByName(const std::string& name) override;
    bool addPublisher(std::shared_ptr<interfaces::IPublisher> publisher) override;
    bool hasPublisher(const std::string& name) const override;
    std::shared_ptr<interfaces::IPublisher> getPublisher(const std::string& name) const override;

    void addLevel(const std::string& level, std::int32_t color = interfaces::IPublisher::DEFAULT_LEVEL_COLOR) override;
    void removeLevel(const std::string& level) override;
    void setLevel(const std::string& level) override;

    void setDebugInfoLevelsForPackage(base::IBase& module) override;
    void setClassFilteringForPackage(const base::IBase& module, const std::string& filterType,
                                     const std::vector<std::string>& classNames) override;
    void clearClassFilteringForPackage(const base::IBase& module) override;
    void disableClassFilteringForPackage(const base::IBase& module) override;
    void setSosMaxBgColor_forPackageDebugLevel(const base::IBase& module, std::int32_t color) override;

    std::int32_t messageLimitInTextBuffer() const override;
    void setMessageLimitInTextBuffer(std::int32_t limit) override;
    std::shared_ptr<interfaces::IFPSCounter> createFPSCounter(int x = 0, int y = 0, std::uint32_t textColor = 0xFFFFFF,
                                                              bool backgroundShown = false,
                                                              std::uint32_t backgroundColor = 0,
                                                              const std::optional<rt::TextFormat>& textFormat =
                                                                  std::nullopt) override;

    // Stores the container, or takes the core's root display object when
    // none is given; then sets the trace window up in it, when there is one.
    void setParentContainer(rt::DisplayObjectContainer* container = nullptr);
    // "null" for none, a text unchanged, anything else by the JSON encoder.
    std::string convertToString(const base::ReportValue& value) const;
    // Passed to the trace-window publisher; false without one.
    bool openTraceWindow();
    bool closeTraceWindow();
    bool cleanTraceWindowTextBuffer();

    // Where the socket console publisher connects (127.0.0.1:4445 unless
    // changed); for in-house builds and tests.
    void setSosMaxAddress(std::string host, int port);

    // State, for tests.
    const std::map<std::string, PackageLevels>& packageLevels() const { return packageLevels_; }
    std::size_t publisherCount() const { return publishers_.size(); }
    rt::DisplayObjectContainer* parentContainer() const { return parentContainer_; }
    // The level info() gives a source of this qualified class name, with the
    // first-use step.
    std::string infoLevelFor(const std::string& qualifiedClassName);

private:
    void write(const std::string& level, const base::ReportSource& source, const base::ReportValues& values);
    void registerPublisher(const std::string& name, std::shared_ptr<interfaces::IPublisher> publisher);
    void onAllContentLoaded(rt::Event& event);
    template <class F>
    void forEachPublisher(F&& f) {
        for (auto& [name, publisher] : publishers_) f(*publisher);
    }

    std::map<std::string, std::shared_ptr<interfaces::IPublisher>> publishers_;
    std::map<std::string, PackageLevels> packageLevels_;
    rt::DisplayObjectContainer* parentContainer_ = nullptr;
    utils::JSONEncoder encoder_;
    std::string sosMaxHost_;
    int sosMaxPort_;
};

} // namespace services::logService
