// The module file of the encryption utility, EncryptionUtility.so.
#include "runtime/modules/ClassRegistry.hpp"
#include "runtime/modules/Module.hpp"
#include "utilities/encryptionUtility/EncryptionUtility.hpp"

DORVEL_REGISTER_CLASS(utilities::encryptionUtility::EncryptionUtility);
DORVEL_MODULE(utilities::encryptionUtility::EncryptionUtility)
