/*
 * Registers MasterSourceProvider under its qualified name and makes it this module's main class;
 * there is no other logic.
 */
#include "core/masterSourceProvider/MasterSourceProvider.hpp"

#include "runtime/modules/ClassRegistry.hpp"
#include "runtime/modules/Module.hpp"

DORVEL_REGISTER_CLASS(core::masterSourceProvider::MasterSourceProvider,
                      core::masterSourceProvider::MasterSourceProvider::QUALIFIED_NAME);
DORVEL_MODULE(core::masterSourceProvider::MasterSourceProvider)
