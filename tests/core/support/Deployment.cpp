/*
 * Builds a throwaway application folder on disk and drives a core through loading it. A test fills
 * a Deployment with module files and list files, then gives its folder to a PipelineRun, which
 * installs its loop and the folder process-wide before it makes the core. Starting the run drains
 * the loop, and meanwhile the listeners collect progress, counts and journal entries for the query
 * methods to read afterwards. The Deployment has to outlive the run, because its destructor
 * deletes the folder.
 */
#include "Deployment.hpp"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include <gtest/gtest.h>


#include "Script.hpp"
#include "contracts/events/CoreContentProgressEvent.hpp"
#include "runtime/data/Xml.hpp"
#include "runtime/fs/AppFolder.hpp"

namespace fs = std::filesystem;

namespace coretest {

// Numbers and flags are kept as text, so a test can also build an Entry by hand with an id or flag
// that would not parse.
Entry service(std::string name, int id, int stage, bool onDemand) {
    return Entry{std::move(name), std::to_string(id), std::to_string(stage), onDemand ? "true" : "false", {}};
}

// A utility has no load stage; the nullopt makes list() leave the loadStage element out.
Entry utility(std::string name, int id, bool onDemand) {
    return Entry{std::move(name), std::to_string(id), std::nullopt, onDemand ? "true" : "false", {}};
}

namespace {

// Values go in as they are, without XML escaping. For example, service("A", 3, 1) yields name A,
// id 3, loadStage 1 and onDemand false, and no subFolder element because that text is empty.
std::string list(const char* root, const char* tag, const std::vector<Entry>& entries) {
    std::string xml = std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<") + root + ">\n";
    for (const auto& e : entries) {
        xml += std::string("  <") + tag + ">\n    <name>" + e.name + "</name>\n    <id>" + e.id + "</id>\n";
        if (e.loadStage) xml += "    <loadStage>" + *e.loadStage + "</loadStage>\n";
        xml += "    <onDemand>" + e.onDemand + "</onDemand>\n";
        if (!e.subFolder.empty()) xml += "    <subFolder>" + e.subFolder + "</subFolder>\n";
        xml += std::string("  </") + tag + ">\n";
    }
    return xml + "</" + root + ">\n";
}

} // namespace

std::string serviceList(const std::vector<Entry>& entries) {
    return list("services", "service", entries);
}

std::string utilityList(const std::vector<Entry>& entries) {
    return list("utilities", "utility", entries);
}

Deployment::Deployment() {
    std::string pattern = (fs::temp_directory_path() / "coretest-XXXXXX").string();
    // mkdtemp replaces the six X characters in the string's own buffer, so afterwards pattern
    // holds the real path.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    folder_ = pattern;
    fs::create_directories(folder_ / "core");
    fs::create_directories(folder_ / "services");
    fs::create_directories(folder_ / "utilities");
    // The module files find the runtime and framework libraries next to the
    // application folder's lib/.
    fs::create_directory_symlink(fs::path(CORETEST_APP_DIR) / "lib", folder_ / "lib");
    // This is a copy, unlike the linked lib folder, so a test can overwrite or remove it without
    // touching the built file.
    fs::copy_file(fs::path(CORETEST_APP_DIR) / "core" / "MasterSourceProvider.so",
                  folder_ / "core" / "MasterSourceProvider.so");
}

Deployment::~Deployment() {
    std::error_code ec;
    // The error_code overload keeps the destructor from throwing. remove_all deletes the lib link
    // itself and does not follow it into the real libraries.
    fs::remove_all(folder_, ec);
}

// asName is the whole target path below the application folder, extension included, so a module
// can be placed under a name other than its own. An existing target is overwritten.
void Deployment::addModuleFile(const std::string& folder, const std::string& name, const std::string& asName) {
    const fs::path target = folder_ / asName;
    fs::create_directories(target.parent_path());
    fs::copy_file(fs::path(CORETEST_MODULE_DIR) / folder / (name + ".so"), target,
                  fs::copy_options::overwrite_existing);
}

void Deployment::addService(const std::string& name, const std::string& subFolder) {
    // With subFolder "x", LogService ends up at services/x/LogService.so; without one, the extra
    // slash is left out too.
    addModuleFile("services", name, "services/" + (subFolder.empty() ? "" : subFolder + "/") + name + ".so");
}

void Deployment::addUtility(const std::string& name, const std::string& subFolder) {
    addModuleFile("utilities", name, "utilities/" + (subFolder.empty() ? "" : subFolder + "/") + name + ".so");
}

void Deployment::writeFile(const std::string& relativePath, const std::string& text) {
    const fs::path target = folder_ / relativePath;
    fs::create_directories(target.parent_path());
    // The temporary stream closes at the end of the statement, so the text is on disk when the
    // function returns.
    std::ofstream(target, std::ios::binary) << text;
}

void Deployment::removeFile(const std::string& relativePath) {
    // Removing a file that does not exist is no error here.
    fs::remove(folder_ / relativePath);
}

void Deployment::lists(const std::vector<Entry>& services, const std::vector<Entry>& utilities, bool device) {
    writeFile(device ? "services/services_mobile.xml" : "services/services_web.xml", serviceList(services));
    writeFile(device ? "utilities/utilities_mobile.xml" : "utilities/utilities_web.xml", utilityList(utilities));
}

PipelineRun::PipelineRun(const fs::path& appFolder, bool device, const std::string& flashvars) {
    rt::EventLoop::install(&loop_);
    rt::fs::setAppFolder(appFolder);
    // As the launcher's core loader hands things over.
    core_ = std::make_unique<core::Core>();
    core_->setVersionNumber("1.2.3");
    core_->setApplicationIdentifier("test.app");
    auto document = rt::xml::parse(flashvars);
    // Flash vars that do not parse are skipped, and the core then starts without any.
    if (document) core_->setFlashVarsByXML(*document);
    core_->setIsDevice(device);
    core_->addEventListener("progress", this, &PipelineRun::onProgress);
    core_->addEventListener(core_->ALL_CORE_CONTENT_LOADED_EVENT(), this, &PipelineRun::onAllLoaded);
    core_->addEventListener(core_->CORE_CRITICAL_ERROR_EVENT(), this, &PipelineRun::onCritical);
}

PipelineRun::~PipelineRun() {
    // The core goes first, while its loop is still installed. Then the global loop pointer is
    // cleared, because loop_ is destroyed right after this body and the pointer would dangle.
    core_.reset();
    rt::EventLoop::install(nullptr);
}

void PipelineRun::start() {
    core_->continueLoadingTheFramework();
    settle();
}

// Separate from start() so that a test can cause more work after loading and drain the loop again.
void PipelineRun::settle() {
    loop_.settle();
}

void PipelineRun::onProgress(rt::Event& event) {
    // The cast is to a reference, so a "progress" event of another type throws std::bad_cast
    // instead of being recorded wrongly.
    auto& p = dynamic_cast<core::events::CoreContentProgressEvent&>(event);
    progress_.push_back(Progress{p.phase(), p.moduleName(), p.bytesLoaded(), p.bytesTotal()});
}

void PipelineRun::onAllLoaded(rt::Event&) {
    // Count and journal entry come before the callback, so whatever the callback adds to the
    // journal stands after "announcement".
    ++announcements_;
    Script::instance().record("announcement");
    if (onAnnouncement) onAnnouncement();
}

void PipelineRun::onCritical(rt::Event&) {
    ++criticalErrors_;
}

// Compares whole lines; linesWith() is the one that searches for a part of a line.
bool PipelineRun::hasLine(const std::string& line) const {
    for (const auto& l : capture_.lines())
        if (l == line) return true;
    return false;
}

std::vector<std::string> PipelineRun::linesWith(const std::string& text) const {
    std::vector<std::string> found;
    for (const auto& l : capture_.lines())
        if (l.find(text) != std::string::npos) found.push_back(l);
    return found;
}

std::vector<Progress> PipelineRun::progressOf(const std::string& phase) const {
    std::vector<Progress> found;
    for (const auto& p : progress_)
        if (p.phase == phase) found.push_back(p);
    return found;
}


} // namespace coretest
