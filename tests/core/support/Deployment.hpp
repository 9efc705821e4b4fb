#pragma once
// Small deployments for the loading tests: a temporary application folder
// with the shared code file, test module files copied in, and module list
// files written by the test; and a run of the whole loading pipeline on it,
// on a virtual-clock loop, recording what the core reports.
//
// Every run happens in a child process of its own (inChild): module files,
// the one-instance rule of services and the core's critical-error flag are
// process-wide, so each scenario needs a fresh process.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "base/DebugOutput.hpp"
#include "support/ChildProcess.hpp"
#include "core/Core.hpp"
#include "runtime/loop/EventLoop.hpp"

namespace coretest {

// One entry of a module list file. A missing stage writes no loadStage.
struct Entry {
    std::string name;
    std::string id;
    std::optional<std::string> loadStage;
    std::string onDemand = "false";
    std::string subFolder;
};
Entry service(std::string name, int id, int stage, bool onDemand = false);
Entry utility(std::string name, int id, bool onDemand = false);
std::string serviceList(const std::vector<Entry>& entries);
std::string utilityList(const std::vector<Entry>& entries);

class Deployment {
public:
    // A new application folder holding core/MasterSourceProvider.so.
    Deployment();
    ~Deployment();
    Deployment(const Deployment&) = delete;
    Deployment& operator=(const Deployment&) = delete;

    const std::filesystem::path& folder() const { return folder_; }

    // Copies the test module file <name>.so into services/ or utilities/
    // (below subFolder when given), under its own name or asName.
    void addService(const std::string& name, const std::string& subFolder = {});
    void addUtility(const std::string& name, const std::string& subFolder = {});
    void addModuleFile(const std::string& folder, const std::string& name, const std::string& asName);
    // Writes a file of the deployment (relative path).
    void writeFile(const std::string& relativePath, const std::string& text);
    void removeFile(const std::string& relativePath);

    // Writes both list files of the web build, or of the device build.
    void lists(const std::vector<Entry>& services, const std::vector<Entry>& utilities, bool device = false);

private:
    std::filesystem::path folder_;
};

struct Progress {
    std::string phase;
    std::string moduleName;
    std::int64_t done = 0;
    std::int64_t total = 0;
    bool operator==(const Progress&) const = default;
};
inline void PrintTo(const Progress& p, std::ostream* os) {
    *os << "{" << p.phase << ", \"" << p.moduleName << "\", " << p.done << "/" << p.total << "}";
}

// The loading pipeline on a deployment: a core made as the launcher makes
// it, with listeners that record the "progress" events, the announcements
// (also written into the script's journal as "announcement") and the
// critical errors.
class PipelineRun {
public:
    explicit PipelineRun(const std::filesystem::path& appFolder, bool device = false,
                         const std::string& flashvars = "<flashvars/>");
    ~PipelineRun();

    // continueLoadingTheFramework, then runs the loop until nothing is left.
    void start();
    void settle();

    core::Core& core() { return *core_; }
    const std::vector<Progress>& progress() const { return progress_; }
    int announcements() const { return announcements_; }
    int criticalErrors() const { return criticalErrors_; }
    const std::vector<std::string>& debugLines() const { return capture_.lines(); }
    bool hasLine(const std::string& line) const;
    // Lines that contain the text.
    std::vector<std::string> linesWith(const std::string& text) const;
    // Progress events of one phase.
    std::vector<Progress> progressOf(const std::string& phase) const;

    // Called at each announcement, after it was recorded.
    std::function<void()> onAnnouncement;

private:
    void onProgress(rt::Event& event);
    void onAllLoaded(rt::Event& event);
    void onCritical(rt::Event& event);

    rt::EventLoop loop_{rt::ClockMode::Virtual};
    base::DebugCapture capture_;
    std::unique_ptr<core::Core> core_;
    std::vector<Progress> progress_;
    int announcements_ = 0;
    int criticalErrors_ = 0;
};

using testsupport::inChild;

} // namespace coretest
