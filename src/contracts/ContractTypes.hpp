#pragma once
// What the contract headers of components share: the interface-name macro,
// the runtime classes their operations name (declared here, not included, so
// that a contract costs no display headers) and the loose values they take
// (lists and objects of any values, class references).

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "contracts/InterfaceName.hpp"

namespace rt {
class DisplayObject;
class DisplayObjectContainer;
class MovieClip;
class Object;
class Sprite;
class TextField;
} // namespace rt

namespace contracts {

// A list of values of any kind.
using List = std::vector<std::any>;
// Named values of any kind.
using Object = std::map<std::string, std::any>;
// Makes an instance of a class that is known only at run time.
using ClassReference = std::function<std::shared_ptr<rt::Object>()>;

} // namespace contracts
