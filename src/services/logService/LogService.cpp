/*
 * Keeps a table of publishers by name and a table of info levels by package, and passes level,
 * filter and trace window settings on to the publishers. Entries take another path: each entry
 * method settles on a level and ends in write(), which discards the entry, so an info entry leaves
 * at most the side effect of its level lookup. Publishers can be added before init(), but with a
 * core present init() empties the table unless the run is an in-house build, internal and not
 * live.
 */
#include "services/logService/LogService.hpp"

#include "contracts/ICore.hpp"
#include "runtime/modules/ClassRegistry.hpp"
#include "services/logService/FPSCounter.hpp"
#include "services/logService/publishers/SimplePublishers.hpp"
#include "services/logService/publishers/SosMaxPublisher.hpp"
#include "services/logService/publishers/TraceWindow.hpp"

namespace services::logService {

namespace {

// Not an owner: it points to the service constructed last and is null once that one is destroyed.
LogService* runningInstance = nullptr;

} // namespace

LogService::LogService()
    : ServiceBase(typeid(LogService)),
      sosMaxHost_(publishers::SosMaxPublisher::DEFAULT_HOST),
      sosMaxPort_(publishers::SosMaxPublisher::DEFAULT_PORT) {
    setServiceVersion(VERSION);
    runningInstance = this;
    info(*this, {"constructor", VERSION});
}

LogService::~LogService() {
    // Destroying an older instance must not clear the pointer to a newer one.
    if (runningInstance == this) runningInstance = nullptr;
}

LogService* LogService::getInstance() { return runningInstance; }

void LogService::init() {
    ServiceBase::init();
    info(*this, {"init"});
    // A trace window added before init() gets this service as its first container;
    // setParentContainer() later initialises it again with the container settled there.
    if (auto window = std::dynamic_pointer_cast<publishers::TraceWindowPublisher>(getPublisher(PUBLISHER_TRACE_WINDOW_NAME)))
        window->initWindow(this, rt::qualifiedClassName(*this));
    core::ICore* core = coreRef();
    // Without a core the publishers stay and no listener is added.
    if (!core) return;
    info(*this, {"isLive:", core->isLive(), "isInternal:", core->isInternal()});
    if (core->isLive() && !core->isInternal()) {
        // A live run that is not an in-house build keeps no publisher and
        // takes no further step.
        info(*this, {"isLive = " + core->getFlashVar("isLive").value_or("null"),
                     "isInternal = " + core->getFlashVar("isInternal").value_or("null")});
        publishers_.clear();
        return;
    }
    // Publishers at start are an in-house debugging aid: they need the
    // in-house build as well as the configuration's in-house marker.
    if (!(core->isInHouseBuild() && core->isInternal() && !core->isLive())) publishers_.clear();
    // Reached with an emptied table as well: a trace window added after init() is still given its
    // container once all core content has loaded.
    core->addEventListener(core->ALL_CORE_CONTENT_LOADED_EVENT(),
                           guardedCallback([this](rt::Event& event) { onAllContentLoaded(event); }));
}

// Passing the stored container back keeps one that was set earlier; when it is null, the call
// falls through to the core's parentLoader().
void LogService::onAllContentLoaded(rt::Event&) { setParentContainer(parentContainer_); }

// --- entries -----------------------------------------------------------------

void LogService::fatal(const base::ReportSource& source, const base::ReportValues& values) {
    write(LEVEL_FATAL_TEXT, source, values);
}
void LogService::error(const base::ReportSource& source, const base::ReportValues& values) {
    write(LEVEL_ERROR_TEXT, source, values);
}
void LogService::warn(const base::ReportSource& source, const base::ReportValues& values) {
    write(LEVEL_WARN_TEXT, source, values);
}
void LogService::debug(const base::ReportSource& source, const base::ReportValues& values) {
    write(LEVEL_DEBUG_TEXT, source, values);
}
void LogService::info(const base::ReportSource& source, const base::ReportValues& values) {
    // Unlike the other levels, info depends on the package of the source. The lookup can also
    // announce a new level to the publishers, even though the entry itself is dropped.
    write(infoLevelFor(source.qualifiedClassName()), source, values);
}
void LogService::log(const base::ReportSource& source, const std::string& level, const base::ReportValues& values) {
    write(level, source, values);
}
void LogService::logAnonymously(const std::string& level, const std::string& message) {
    // With no source given, the service itself stands as the source.
    write(level, *this, {message});
}

void LogService::write(const std::string&, const base::ReportSource&, const base::ReportValues&) {
    // The write step of this system: the entry is dropped here. No publisher
    // is called and nothing is printed, shown, stored or sent.
}

// --- package levels ------------------------------------------------------------

void LogService::setDebugInfoLevelsForPackage(base::IBase& module) {
    // A second module of the same package replaces the record. Both flags start as false, so the
    // next info entry from the package announces the new level.
    const std::string name = module.toString();
    const std::string className = interfaces::classOf(name);
    packageLevels_[interfaces::packageOf(name)] =
        PackageLevels{SERVICE_INFO_PREFIX + className, SERVICE_DEBUG_PREFIX + className, false, false};
}

std::string LogService::infoLevelFor(const std::string& qualifiedClassName) {
    const std::string package = interfaces::packageOf(qualifiedClassName);
    // A plain text prefix, without a boundary between package names; of
    // several matching records the longest package wins.
    PackageLevels* record = nullptr;
    std::size_t longest = 0;
    for (auto& [path, levels] : packageLevels_) {
        if (!package.starts_with(path)) continue;
        // With records "app" and "app.menu", the package "app.menu.items" matches both, and length
        // 8 beats 3. Testing the pointer as well lets a record with an empty path, length 0, be
        // chosen when nothing longer matches.
        if (!record || path.size() > longest) record = &levels, longest = path.size();
    }
    if (!record) return LEVEL_INFO_TEXT;
    const std::string level = record->info_logLevel;
    // The level is announced once per record, on first use. log() takes the level as given, so the
    // entry about it does not come back into this lookup as info() would.
    if (!record->info_added) {
        forEachPublisher([&](interfaces::IPublisher& p) { p.addLevel(level); });
        record->info_added = true;
        log(*this, level, {"added " + level});
    }
    return level;
}

// --- publishers ------------------------------------------------------------------

bool LogService::addPublisherByName(const std::string& name) {
    // The first publisher under a name stays. False means that the name is taken or is none of the
    // five names known below.
    if (hasPublisher(name)) return false;
    std::shared_ptr<interfaces::IPublisher> publisher;
    if (name == PUBLISHER_SOS_MAX_NAME) {
        publisher = std::make_shared<publishers::SosMaxPublisher>(
            publishers::SosMaxPublisher::Settings{sosMaxHost_, sosMaxPort_, false});
    } else if (name == PUBLISHER_FIREBUG_NAME) {
        publisher = std::make_shared<publishers::FireBugPublisher>();
    } else if (name == PUBLISHER_TRACE_NAME) {
        publisher = std::make_shared<publishers::TracePublisher>();
    } else if (name == PUBLISHER_SERVER_NAME) {
        publisher = std::make_shared<publishers::ServerPublisher>();
    } else if (name == PUBLISHER_TRACE_WINDOW_NAME) {
        publisher = std::make_shared<publishers::TraceWindowPublisher>();
    } else {
        return false;
    }
    // The publisher's own name stays unset.
    registerPublisher(name, std::move(publisher));
    return true;
}

bool LogService::addPublisher(std::shared_ptr<interfaces::IPublisher> publisher) {
    if (!publisher) return false;
    const auto name = publisher->publisherName();
    // The publisher's own name becomes its key in the table, so one without a name cannot be
    // registered.
    if (!name || name->empty() || hasPublisher(*name)) return false;
    registerPublisher(*name, std::move(publisher));
    return true;
}

void LogService::registerPublisher(const std::string& name, std::shared_ptr<interfaces::IPublisher> publisher) {
    // Taken before the move, after which the pointer is null and could not be read.
    const std::string text = base::ReportValue(*publisher).text();
    publishers_[name] = std::move(publisher);
    // Reported after the insertion, so that a level announced by this entry's lookup reaches the
    // new publisher too.
    info(*this, {"added publisher: " + name + ", " + text});
}

bool LogService::hasPublisher(const std::string& name) const { return publishers_.contains(name); }

std::shared_ptr<interfaces::IPublisher> LogService::getPublisher(const std::string& name) const {
    // An unknown name gives null, which the pointer casts of the callers pass on, so they need
    // only one test.
    const auto it = publishers_.find(name);
    return it == publishers_.end() ? nullptr : it->second;
}

void LogService::setSosMaxAddress(std::string host, int port) {
    // Read when addPublisherByName() creates the console; one that already exists is not told of
    // the new address.
    sosMaxHost_ = std::move(host);
    sosMaxPort_ = port;
}

// --- forwarding --------------------------------------------------------------------

void LogService::addLevel(const std::string& level, std::int32_t color) {
    // Goes to the publishers present at the time. Nothing is remembered here, so one added later
    // does not get the level from this call.
    forEachPublisher([&](interfaces::IPublisher& p) { p.addLevel(level, color); });
}
void LogService::removeLevel(const std::string& level) {
    forEachPublisher([&](interfaces::IPublisher& p) { p.removeLevel(level); });
}
void LogService::setLevel(const std::string& level) {
    forEachPublisher([&](interfaces::IPublisher& p) { p.setLevel(level); });
}
void LogService::setClassFilteringForPackage(const base::IBase& module, const std::string& filterType,
                                             const std::vector<std::string>& classNames) {
    forEachPublisher([&](interfaces::IPublisher& p) { p.setClassFilterForBaseInstance(module, filterType, classNames); });
}
void LogService::clearClassFilteringForPackage(const base::IBase& module) {
    forEachPublisher([&](interfaces::IPublisher& p) { p.clearClassFilterForBaseInstance(module); });
}
void LogService::disableClassFilteringForPackage(const base::IBase& module) {
    forEachPublisher([&](interfaces::IPublisher& p) { p.disableClassFilteringForPackage(module); });
}

void LogService::setSosMaxBgColor_forPackageDebugLevel(const base::IBase& module, std::int32_t color) {
    // Without the console nothing at all happens, not even the level lookup.
    auto console = std::dynamic_pointer_cast<publishers::SosMaxPublisher>(getPublisher(PUBLISHER_SOS_MAX_NAME));
    if (!console) return;
    // For a package without a record the lookup gives LEVEL_INFO_TEXT, so the colour is then set
    // for the general info level.
    console->setColorForLevel(infoLevelFor(module.toString()), color);
}

// --- trace window, counters, text ------------------------------------------------------

namespace {
// Null both when no publisher has the name and when addPublisher() has put another type under it.
std::shared_ptr<publishers::TraceWindowPublisher> traceWindowOf(const LogService& service) {
    return std::dynamic_pointer_cast<publishers::TraceWindowPublisher>(
        service.getPublisher(LogService::PUBLISHER_TRACE_WINDOW_NAME));
}
} // namespace

bool LogService::openTraceWindow() {
    auto window = traceWindowOf(*this);
    if (window) window->openTraceWindow();
    // Tells whether a trace window publisher is present, not whether the window opened; closing
    // and cleaning report in the same way.
    return window != nullptr;
}

bool LogService::closeTraceWindow() {
    auto window = traceWindowOf(*this);
    if (window) window->closeTraceWindow();
    return window != nullptr;
}

bool LogService::cleanTraceWindowTextBuffer() {
    auto window = traceWindowOf(*this);
    if (window) window->cleanTraceWindowTextBuffer();
    return window != nullptr;
}

std::int32_t LogService::messageLimitInTextBuffer() const {
    auto window = traceWindowOf(*this);
    // -1 stands for no trace window publisher.
    return window ? window->messageLimitInTextBuffer() : -1;
}

void LogService::setMessageLimitInTextBuffer(std::int32_t limit) {
    // A limit set without a trace window is dropped, not kept for a later one.
    if (auto window = traceWindowOf(*this)) window->setMessageLimitInTextBuffer(limit);
}

void LogService::setParentContainer(rt::DisplayObjectContainer* container) {
    // Null asks for the core's container, and without a core the earlier one stays. The container
    // is held as a plain pointer, so it has to outlive its use here.
    if (container) {
        parentContainer_ = container;
    } else if (coreRef()) {
        parentContainer_ = coreRef()->parentLoader();
    }
    auto window = traceWindowOf(*this);
    // The container is stored even when there is no window yet; a window added later is
    // initialised by the next call.
    if (window && parentContainer_) window->initWindow(parentContainer_, rt::qualifiedClassName(*this));
}

std::shared_ptr<interfaces::IFPSCounter> LogService::createFPSCounter(int x, int y, std::uint32_t textColor,
                                                                      bool backgroundShown,
                                                                      std::uint32_t backgroundColor,
                                                                      const std::optional<rt::TextFormat>& textFormat) {
    // The service keeps no reference, so the counter lives only as long as others hold it. It is
    // already counting when returned.
    return std::make_shared<FPSCounter>(x, y, textColor, backgroundShown, backgroundColor, textFormat);
}

std::string LogService::convertToString(const base::ReportValue& value) const {
    // A missing value and plain text bypass the encoder: the first reads "null" and the second
    // comes back unchanged.
    if (value.kind() == base::ReportValue::Kind::None) return "null";
    if (value.kind() == base::ReportValue::Kind::Text) return value.text();
    return encoder_.convertToString(value);
}

} // namespace services::logService
