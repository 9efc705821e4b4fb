#pragma once
// Registers a font class of a loaded font library with the text facility.
// The class's font file is taken relative to the font library's folder
// (the path prefix) and must lie inside the application folder: a font
// class never makes the service read a file elsewhere.

#include <string>

#include "runtime/data/Result.hpp"

#include "runtime/modules/ClassRegistry.hpp"

namespace services::fontService {

// Fails with why the font could not be registered.
rt::Result<void, rt::Error> registerFontClass(const rt::ClassRegistry::Factory& fontClass, const std::string& classId,
                                              const std::string& pathPrefix);

} // namespace services::fontService
