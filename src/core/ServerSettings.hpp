#pragma once
// The configuration keys that hold server addresses, and the network limits
// the configuration sets. A server address is an http:// or https://
// address with a host; anything else (a relative file name, another
// scheme) is refused before anything is loaded from it, so that no setting
// can turn a server call into a read of a local file.

#include <cstdint>
#include <optional>
#include <string>

#include "runtime/data/Result.hpp"
#include "runtime/data/Xml.hpp"

namespace core {

// Success when every server setting is an address; otherwise an error
// whose message names the first one that is not: "AMFdomain is not an http:// or https://
// address: gateway.amf". Absent and empty settings are not checked.
// AMFdomain, ASSETSDomain and logindomain are addresses; NAPIdomain is the
// host (and port) that "http://" is put in front of; AMFdomains is a JSON
// object whose every value is an address.
rt::Result<void, rt::Error> checkServerSettings(const rt::xml::Document& configuration);

// Applies "maxReplyBytes" (the largest HTTP reply, in bytes) and
// "maxAmfValues" (the most values one remote-object reply may make) when
// set; an unreadable value is an error naming the setting, and nothing is
// applied.
rt::Result<void, rt::Error> applyNetworkLimits(const rt::xml::Document& configuration);

}  // namespace core
