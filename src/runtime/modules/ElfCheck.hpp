#pragma once
// A look at a module file before the dynamic loader maps it. The loader
// maps the file's loadable segments and touches them; a segment that lies
// beyond the end of a cut-short file is a bus error inside dlopen, not a
// failed load. This check reads the ELF header and program headers only.

#include <filesystem>
#include <string>

#include "runtime/data/Result.hpp"

namespace rt {

// Succeeds when the file's headers and every segment with file content lie
// within the file; else fails saying why the file cannot be shared code of
// this process.
Result<void, Error> checkElfFile(const std::filesystem::path& file);

} // namespace rt
