// The module file of the string formatting utility, StringFormattingUtility.so.
#include "runtime/modules/ClassRegistry.hpp"
#include "runtime/modules/Module.hpp"
#include "utilities/stringFormattingUtility/StringFormattingUtility.hpp"

DORVEL_REGISTER_CLASS(utilities::stringFormattingUtility::StringFormattingUtility);
DORVEL_MODULE(utilities::stringFormattingUtility::StringFormattingUtility)
