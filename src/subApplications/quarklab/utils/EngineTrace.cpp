/*
 * Holds the one shared trace sink, which starts out empty.
 */
#include "subApplications/quarklab/utils/EngineTrace.hpp"

namespace quarklab {

std::function<void(const rt::json::Value&)> EngineTrace::sink;

} // namespace quarklab
