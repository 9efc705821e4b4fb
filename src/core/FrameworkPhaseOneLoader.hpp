#pragma once
// Phase one of loading the framework: three loads at once, the shared code
// file core/MasterSourceProvider.so and the two module list files of the
// build (services_mobile.xml and utilities_mobile.xml on a device,
// services_web.xml and utilities_web.xml otherwise). The completion callback
// runs once, after the third file has loaded; a file that fails is a
// severity-1 core error, and phase one then never completes.

#include <functional>
#include <memory>

#include "contracts/ICore.hpp"
#include "core/ServicesXMLSingleFileLoader.hpp"
#include "core/SingleFileLoader.hpp"

namespace core {

class FrameworkPhaseOneLoader : public rt::Object {
public:
    static constexpr unsigned totalFilesToLoad = 3;

    FrameworkPhaseOneLoader(ICore& core, std::function<void()> phaseOneCompleteCallback);

    std::unique_ptr<ServicesXMLSingleFileLoader> servicesXMLLoader;
    std::unique_ptr<ServicesXMLSingleFileLoader> utilitiesXMLLoader;

private:
    void performPhaseOne();
    void checkProgress(SingleFileLoader& loader);
    void phaseOneFailureHandler(SingleFileLoader& loader);

    ICore& core_;
    std::function<void()> phaseOneCompleteCallback_;
    std::unique_ptr<SingleFileLoader> codeFileLoader_;
    unsigned filesLoadedCounter_ = 0;
};

} // namespace core
