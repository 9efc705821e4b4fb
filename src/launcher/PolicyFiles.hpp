#pragma once
// Cross-domain policy files, which the web build asks for before anything
// else so that pictures of the social network's profile-picture server may
// be used. This runtime has no cross-domain sandbox: a request is noted on
// the debug output and nothing is fetched. Tests put a recorder in place.

#include <memory>
#include <string>
#include <vector>

namespace launcher {

class PolicyFiles {
public:
    virtual ~PolicyFiles() = default;
    virtual void loadPolicyFile(const std::string& url) = 0;
};

class TracedPolicyFiles final : public PolicyFiles {
public:
    void loadPolicyFile(const std::string& url) override;
};

class RecordingPolicyFiles final : public PolicyFiles {
public:
    void loadPolicyFile(const std::string& url) override { requested.push_back(url); }
    std::vector<std::string> requested;
};

// The process-wide one; TracedPolicyFiles unless set (nullptr restores it).
std::shared_ptr<PolicyFiles> policyFiles();
void setPolicyFiles(std::shared_ptr<PolicyFiles> files);

} // namespace launcher
