#pragma once
// The loader context of file loaders is the core's: the one code space
// shared by all modules, whether code may be imported, and the module
// loader that keeps module files inside the application folder.

#include "contracts/ICore.hpp"

namespace services::assetLoaderService::interfaces {

using LoaderContext = core::LoaderContext;

} // namespace services::assetLoaderService::interfaces
