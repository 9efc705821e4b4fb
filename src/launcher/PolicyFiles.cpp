/*
 * Holds one process-wide PolicyFiles behind an accessor that creates the default on demand, while
 * setPolicyFiles() swaps the object for later callers.
 */
#include "launcher/PolicyFiles.hpp"

#include "base/DebugOutput.hpp"

namespace launcher {

namespace {
std::shared_ptr<PolicyFiles>& current() {
    // A local static is constructed at first use, whatever the initialization order of other
    // files.
    static std::shared_ptr<PolicyFiles> files;
    return files;
}
} // namespace

void TracedPolicyFiles::loadPolicyFile(const std::string& url) {
    base::debugOutput("launcher: cross-domain policy file " + url + " (not needed by this runtime; not fetched)");
}

std::shared_ptr<PolicyFiles> policyFiles() {
    if (!current()) current() = std::make_shared<TracedPolicyFiles>();
    return current();
}

void setPolicyFiles(std::shared_ptr<PolicyFiles> files) { current() = std::move(files); }

} // namespace launcher
