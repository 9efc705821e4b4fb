#pragma once
// The host settings of the configuration ("HostData"): where the host
// stands and the sequences that moments of play ask it for.

#include <map>
#include <optional>
#include <string>

#include "runtime/data/Json.hpp"

namespace quarklab {

struct HostSequence {
    std::string name;
    int priority = 0;
};

// The configuration's "HostData".
struct HostData {
    std::string hostName;
    std::string hostEnvironment;
    int x = 0;
    int y = 0;
    int radiationRemoveCountForSequence = 0;
    std::map<std::string, HostSequence> sequences; // "SequenceCombo", ...

    static HostData fromConfig(const rt::json::Value& hostData);
    std::optional<HostSequence> sequence(const std::string& key) const;
};

} // namespace quarklab
