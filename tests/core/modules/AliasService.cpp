// A module file whose main class is not named like the file: it registers
// under its class name, IndiaService.
#include "ScriptedModules.hpp"

CORETEST_SERVICE(indiaService, IndiaService)
