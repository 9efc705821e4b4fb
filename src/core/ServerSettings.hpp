#pragma once
// The configuration keys that hold server addresses, and the network limits
// the configuration sets. A server address is an http:// or https://
// address with a host; anything else (a relative file name, another
// scheme) is refused before anything is loaded from it, so that no setting
// can turn a server call into a read of a local file.

#include <cstdint>
#include <optional>
#include <string>

#include "runtime/data/Xml.hpp"

namespace core {

// The first server setting of the configuration that is no address, as a
// message naming the setting: "AMFdomain is not an http:// or https://
// address: gateway.amf". Absent and empty settings are not checked.
// AMFdomain, ASSETSDomain and logindomain are addresses; NAPIdomain is the
// host (and port) that "http://" is put in front of; AMFdomains is a JSON
// object whose every value is an address.
std::optional<std::string> serverSettingProblem(const rt::xml::Document& configuration);

// Applies "maxReplyBytes" (the largest HTTP reply, in bytes) when set; an
// unreadable value is a problem naming the setting.
std::optional<std::string> applyNetworkLimits(const rt::xml::Document& configuration);

}  // namespace core
