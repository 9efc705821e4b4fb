// A scripted test utility.
#include "ScriptedModules.hpp"

CORETEST_UTILITY(kiloUtility, KiloUtility)
