// A scripted test service.
#include "ScriptedModules.hpp"

CORETEST_SERVICE(foxtrotService, FoxtrotService)
