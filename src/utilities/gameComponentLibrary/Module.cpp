// The module file of the game component library.
#include "runtime/modules/ClassRegistry.hpp"
#include "runtime/modules/Module.hpp"
#include "utilities/gameComponentLibrary/GameComponentLibrary.hpp"

DORVEL_REGISTER_CLASS(utilities::gameComponentLibrary::GameComponentLibrary);
DORVEL_MODULE(utilities::gameComponentLibrary::GameComponentLibrary)
