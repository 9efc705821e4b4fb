// The module file of the parser utility, ParserUtility.so.
#include "runtime/modules/ClassRegistry.hpp"
#include "runtime/modules/Module.hpp"
#include "utilities/parserUtility/ParserUtility.hpp"

DORVEL_REGISTER_CLASS(utilities::parserUtility::ParserUtility);
DORVEL_MODULE(utilities::parserUtility::ParserUtility)
