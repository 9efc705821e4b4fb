/*
 * Starts one code load and two text loads from the constructor and lets their success callbacks
 * feed one shared counter, so the files may finish in any order. The device flag of the core picks
 * which pair of module lists is read. Both list loaders stay public after completion, because the
 * owner selects its module entries from them.
 */
#include "core/FrameworkPhaseOneLoader.hpp"

#include <string>
#include <utility>

#include "core/CoreReport.hpp"
#include "runtime/modules/ModuleLoader.hpp"

namespace core {

namespace {
constexpr std::string_view kClass = "FrameworkPhaseOneLoader";
}

FrameworkPhaseOneLoader::FrameworkPhaseOneLoader(ICore& core, std::function<void()> phaseOneCompleteCallback)
    : core_(core), phaseOneCompleteCallback_(std::move(phaseOneCompleteCallback)) {
    performPhaseOne();
}

void FrameworkPhaseOneLoader::performPhaseOne() {
    // Both lambdas hold a bare this; the loaders they are given to are members and so are
    // destroyed with this object.
    auto loaded = [this](SingleFileLoader& loader) { checkProgress(loader); };
    auto failed = [this](SingleFileLoader& loader) { phaseOneFailureHandler(loader); };
    const bool device = core_.isDevice();
    codeFileLoader_ = std::make_unique<SingleFileLoader>(
        core_.CORE_PATH() + "MasterSourceProvider" + std::string(rt::ModuleLoader::kExtension), true, loaded,
        core_.context(), failed);
    servicesXMLLoader = std::make_unique<ServicesXMLSingleFileLoader>(
        core_.SERVICES_PATH() + (device ? "services_mobile.xml" : "services_web.xml"), loaded, &core_, failed);
    utilitiesXMLLoader = std::make_unique<ServicesXMLSingleFileLoader>(
        core_.UTILS_PATH() + (device ? "utilities_mobile.xml" : "utilities_web.xml"), loaded, nullptr, failed);
}

void FrameworkPhaseOneLoader::checkProgress(SingleFileLoader&) {
    ++filesLoadedCounter_;
    CoreReport::TRACE_INFO(*this, {kClass, "checkProgress"},
                           std::to_string(filesLoadedCounter_) + "/" + std::to_string(totalFilesToLoad) +
                               " files loaded");
    // Tested after the increment, so the third success makes it 3 == 3. A failure never counts:
    // two successes and one failure leave the counter at 2.
    if (filesLoadedCounter_ == totalFilesToLoad && phaseOneCompleteCallback_) phaseOneCompleteCallback_();
}

void FrameworkPhaseOneLoader::phaseOneFailureHandler(SingleFileLoader& loader) {
    CoreReport::ERROR(*this, {kClass, "phaseOneFailureHandler"}, CoreReport::SEV_1_ERROR,
                      loader.fileLocation() + " failed to load during phase one of loading the framework");
}

} // namespace core
