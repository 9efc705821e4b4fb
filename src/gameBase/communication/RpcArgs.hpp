#pragma once
// The argument object of a server call: keys with text or number values,
// kept in the order in which they were added (the order in which the object
// enumerates its keys).

#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace gameBase {

using RpcValue = std::variant<std::string, double>;
using RpcArgs = std::vector<std::pair<std::string, RpcValue>>;

} // namespace gameBase
