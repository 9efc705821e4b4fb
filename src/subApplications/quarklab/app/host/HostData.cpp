/*
 * Reads the host settings leniently into a plain struct: a missing member becomes an empty text or
 * 0, and a value that is not an object gives all defaults.
 */
#include "subApplications/quarklab/app/host/HostData.hpp"

#include "runtime/data/LenientNumber.hpp"

namespace quarklab {

HostData HostData::fromConfig(const rt::json::Value& hostData) {
    HostData d;
    if (!hostData.is_object()) return d;
    d.hostName = rt::readMemberText(hostData, "HostName").value_or("");
    d.hostEnvironment = rt::readMemberText(hostData, "HostEnvironment").value_or("");
    d.x = rt::readMemberInt(hostData, "x").value_or(0);
    d.y = rt::readMemberInt(hostData, "y").value_or(0);
    d.radiationRemoveCountForSequence = rt::readMemberInt(hostData, "RadiationRemoveCountForSequence").value_or(0);
    for (const auto& [key, value] : hostData.items()) {
        // Sequences sit beside the other settings and are told apart by key prefix:
        // "SequenceCombo" is kept under that full key, "HostName" is skipped, as is a sequence
        // that is not an object.
        if (!key.starts_with("Sequence") || !value.is_object()) continue;
        d.sequences[key] = HostSequence{rt::readMemberText(value, "name").value_or(""),
                                        rt::readMemberInt(value, "priority").value_or(0)};
    }
    return d;
}

std::optional<HostSequence> HostData::sequence(const std::string& key) const {
    auto it = sequences.find(key);
    if (it == sequences.end()) return std::nullopt;
    return it->second;
}

} // namespace quarklab
