// A module file that loads, but whose main object is no module.
#include "runtime/events/Object.hpp"
#include "runtime/modules/Module.hpp"

namespace coretest::plainObjectService {
class PlainObjectService : public rt::Object {};
} // namespace coretest::plainObjectService

DORVEL_MODULE(coretest::plainObjectService::PlainObjectService)
