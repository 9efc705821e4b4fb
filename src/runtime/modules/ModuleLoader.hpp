#pragma once
// Loads module files (shared objects) from inside the application folder
// into the one code space that all modules share, and creates each file's
// main object through its entry point (runtime/modules/Module.hpp).
//
// Loading a file runs its static registrations, so its classes are in the
// class registry before the main object is made. Library handles are kept
// open for the life of the process: registered factories and the main
// objects' code live in them.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "runtime/data/Result.hpp"
#include "runtime/events/Object.hpp"
#include "runtime/modules/ClassRegistry.hpp"
#include "runtime/modules/Module.hpp"

namespace rt {

class EventLoop;

enum class ModuleErrorKind {
    Refused,       // a URL, an absolute path, or a path leaving the folder
    NotFound,      // no file at the path
    NotAModule,    // the file does not load as code (not a shared object, unresolved symbols)
    NoEntryPoint,  // loads, but does not export the entry point itself
    EntryFailed,   // the entry point threw or made no main object
    WrongKind,     // the main object is not of the kind the caller asked for
};

const char* toString(ModuleErrorKind kind);

struct ModuleError {
    ModuleErrorKind kind;
    std::string file;     // the path as requested
    std::string message;  // names the file; for NotAModule it holds the dynamic loader's text

    std::string describe() const { return message; }
};

// Either a value or a ModuleError.
template <class T>
using ModuleResult = Result<T, ModuleError>;

struct LoadedModule {
    std::shared_ptr<Object> mainObject;  // never null
    std::string file;                    // the path as requested
    std::filesystem::path path;          // the file that was loaded
    void* handle = nullptr;              // the library, open for the process life

    // The main object as an I, or a WrongKind error naming the file and the
    // main object's class (the caller's interface check).
    template <class I>
    ModuleResult<std::shared_ptr<I>> as() const {
        if (auto typed = std::dynamic_pointer_cast<I>(mainObject)) return typed;
        return wrongKind(derivedClassName(typeid(I)));
    }

private:
    ModuleError wrongKind(const std::string& wanted) const;
};

using ModuleLoadResult = ModuleResult<LoadedModule>;

// The main object of a load as an I; a failed load passes its error on.
template <class I>
ModuleResult<std::shared_ptr<I>> mainObjectAs(const ModuleLoadResult& result) {
    if (!result) return result.error();
    return result.value().template as<I>();
}

class ModuleLoader {
public:
    using Callback = std::function<void(const ModuleLoadResult&)>;

    static constexpr const char* kEntryPoint = DORVEL_MODULE_ENTRY_POINT_NAME;
    // The extension of module files, for callers that build file names.
    static constexpr std::string_view kExtension = ".so";

    // Paths are taken relative to the application folder (rt::fs::appFolder()
    // at the time of each load) ...
    ModuleLoader() = default;
    // ... or relative to the given folder.
    explicit ModuleLoader(std::filesystem::path baseFolder);

    // Loads the file at the relative path ("./services/ErrorService.so").
    ModuleLoadResult load(std::string_view relativePath) const;

    // Loads later on the loop (the given one, else EventLoop::current() at
    // the time of the call) and calls back there, never inside this call.
    void loadAsync(std::string relativePath, Callback callback, EventLoop* loop = nullptr) const;

private:
    std::filesystem::path base_;  // empty: the application folder
};

} // namespace rt
