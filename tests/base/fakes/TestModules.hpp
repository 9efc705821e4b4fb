/*
 * Provides the modules that the framework tests register on a core, and an accessor for one of
 * them. The modules with a cleanup override record the view ids they receive, and the log and
 * error services record what Report sends them, so tests compare these lists instead of watching
 * calls. The accessor's slots are static and shared by all tests in the program, so whoever fills
 * them has to clear them.
 */
#pragma once
// Small modules for framework tests, each in a namespace of its own (the
// namespace is the module's package, where its accessor is looked up).

#include <string>
#include <vector>

#include "base/ReportTargets.hpp"
#include "base/ServiceUtilityAccessor.hpp"
#include "contracts/events/ViewEvent.hpp"
#include "serviceBase/ServiceBase.hpp"
#include "support/RecordingReportTargets.hpp"
#include "subApplicationBase/SubApplicationBase.hpp"
#include "utilityBase/UtilityBase.hpp"

namespace fwtest::beta {
// The base is virtual, so that it can be one shared part of a class that also gets it virtually
// from elsewhere. The slots are typed by such interfaces, not by the classes.
class IBetaUtility : public virtual utilityBase::IUtilityBase {
public:
    DORVEL_INTERFACE(IBetaUtility);
};
class BetaUtility : public utilityBase::UtilityBase, public IBetaUtility {
public:
    std::vector<std::uint32_t> cleanedViews;
    // Appends without a check for repeats, so the list shows how often cleanup ran and not just
    // for which views.
    void cleanup(core::events::ViewEvent& e) override { cleanedViews.push_back(e.viewID()); }
};
} // namespace fwtest::beta

namespace fwtest::alpha {
class IAlphaService : public virtual serviceBase::IServiceBase {
public:
    DORVEL_INTERFACE(IAlphaService);
};
// No class here implements it, so its slot stays null and covers the case of an absent dependency.
class IMissingService : public virtual serviceBase::IServiceBase {
public:
    DORVEL_INTERFACE(IMissingService);
};
// Depends on itself, on the beta utility (twice) and on a module no list has.
class AlphaService : public serviceBase::ServiceBase, public IAlphaService {
public:
    // The class passes its own type because a base constructor cannot find it out: during that
    // time typeid(*this) would name the base. The instance guard and the class name in traces
    // depend on it.
    AlphaService() : ServiceBase(typeid(AlphaService)) { setServiceVersion("1.2.3 - test service"); }
    std::vector<std::uint32_t> cleanedViews;
    void cleanup(core::events::ViewEvent& e) override { cleanedViews.push_back(e.viewID()); }
    using ServiceBase::_readyCallback;
};
// The slots hold strong references and so keep a module alive after the test's own pointer is
// gone. They are inline so that the header can be included in several source files.
struct ServiceUtilityAccessor {
    static inline std::shared_ptr<IAlphaService> ALPHA_SERVICE;
    static inline std::shared_ptr<beta::IBetaUtility> BETA_UTILITY;
    static inline std::shared_ptr<IMissingService> MISSING_SERVICE;
    // Has the same interface as BETA_UTILITY: both slots are filled, but the dependency list names
    // the module once.
    static inline std::shared_ptr<beta::IBetaUtility> BETA_UTILITY_AGAIN;
    static constexpr const char* NOT_A_SLOT = "constant";
    // Only members listed here are slots. NOT_A_SLOT is left out, so it is neither filled nor
    // named as a dependency; a new slot has to be added here as well.
    static base::AccessorSlots slots() {
        return {DORVEL_ACCESSOR_SLOT(ALPHA_SERVICE), DORVEL_ACCESSOR_SLOT(BETA_UTILITY),
                DORVEL_ACCESSOR_SLOT(MISSING_SERVICE), DORVEL_ACCESSOR_SLOT(BETA_UTILITY_AGAIN)};
    }
};
} // namespace fwtest::alpha

namespace fwtest::gamma {
// A second service class, without an accessor.
class GammaService : public serviceBase::ServiceBase {
public:
    // Passes a type of its own, so the guard counts it apart from AlphaService and both can live
    // together.
    GammaService() : ServiceBase(typeid(GammaService)) {}
};
} // namespace fwtest::gamma

namespace fwtest::quark {
class QuarkApp : public subApplicationBase::SubApplicationBase {
public:
    std::vector<std::uint32_t> cleanedViews;
    void cleanup(core::events::ViewEvent& e) override { cleanedViews.push_back(e.viewID()); }
    // Gives tests read access to the object that the base keeps.
    const std::any& params() const { return paramObject; }
};
} // namespace fwtest::quark

namespace fwtest::logs {
// Records what Report hands to the log service.
class LogService : public serviceBase::ServiceBase, public base::ILogServiceReportTarget {
public:
    // One record per call in a single list, so the order between different calls can be checked
    // too.
    struct Entry {
        std::string call;  // "levels", "log:<level>", "info"
        std::string source;
        std::string text;
    };
    std::vector<Entry> entries;

    LogService() : ServiceBase(typeid(LogService)) {}
    void setDebugInfoLevelsForPackage(base::IBase& module) override {
        // The source here is the module's registered name, while the two calls below store the
        // qualified class name. Tests therefore expect "AlphaService" here and
        // "fwtest.alpha::AlphaService" there.
        entries.push_back({"levels", module.apiName(), ""});
    }
    void log(const base::ReportSource& s, const std::string& level, const base::ReportValues& v) override {
        // The level becomes part of the call name: the version line arrives with level "VERSION"
        // and is stored as "log:VERSION".
        entries.push_back({"log:" + level, s.qualifiedClassName(), base::joinReportValues(v)});
    }
    void info(const base::ReportSource& s, const base::ReportValues& v) override {
        entries.push_back({"info", s.qualifiedClassName(), base::joinReportValues(v)});
    }
    std::string LEVEL_VERSION() const override { return "VERSION"; }
};

class ErrorService : public testsupport::RecordingErrors {
public:
    // Passes its own type for the same reason as the services above.
    ErrorService() : RecordingErrors(typeid(ErrorService)) {}
};
} // namespace fwtest::logs
