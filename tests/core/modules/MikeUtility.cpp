// A scripted test utility.
#include "ScriptedModules.hpp"

CORETEST_UTILITY(mikeUtility, MikeUtility)
