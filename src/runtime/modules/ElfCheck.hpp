#pragma once
// A look at a module file before the dynamic loader maps it. The loader
// maps the file's loadable segments and touches them; a segment that lies
// beyond the end of a cut-short file is a bus error inside dlopen, not a
// failed load. This check reads the ELF header and program headers only.

#include <filesystem>
#include <optional>
#include <string>

namespace rt {

// Why the file cannot be shared code of this process, or none when its
// headers and every segment with file content lie within the file.
std::optional<std::string> elfProblem(const std::filesystem::path& file);

} // namespace rt
