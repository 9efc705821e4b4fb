#include "runtime/modules/ModuleLoader.hpp"

#include <dlfcn.h>
#include <link.h>

#include <exception>
#include <system_error>

#include "runtime/fs/AppFolder.hpp"
#include "runtime/modules/ElfCheck.hpp"
#include "runtime/loop/EventLoop.hpp"

namespace rt {

const char* toString(ModuleErrorKind kind) {
    switch (kind) {
        case ModuleErrorKind::Refused: return "Refused";
        case ModuleErrorKind::NotFound: return "NotFound";
        case ModuleErrorKind::NotAModule: return "NotAModule";
        case ModuleErrorKind::NoEntryPoint: return "NoEntryPoint";
        case ModuleErrorKind::EntryFailed: return "EntryFailed";
        case ModuleErrorKind::WrongKind: return "WrongKind";
    }
    return "Unknown";
}

ModuleError LoadedModule::wrongKind(const std::string& wanted) const {
    return {ModuleErrorKind::WrongKind, file,
            "Main object of module file " + file + " is a " + qualifiedClassName(*mainObject) + ", not a " +
                wanted};
}

namespace {

ModuleError fail(ModuleErrorKind kind, std::string_view file, std::string message) {
    return {kind, std::string(file), std::move(message)};
}

// The link map of the object that defines addr, or null.
const link_map* objectOf(void* addr) {
    Dl_info info{};
    void* extra = nullptr;
    if (!dladdr1(addr, &info, &extra, RTLD_DL_LINKMAP)) return nullptr;
    return static_cast<const link_map*>(extra);
}

// dlsym on a handle also searches the libraries the file depends on; a
// module without an entry point of its own must not borrow one from a
// library it links against.
ModuleEntryPoint ownEntryPoint(void* handle) {
    dlerror();
    void* sym = dlsym(handle, DORVEL_MODULE_ENTRY_POINT_NAME);
    if (!sym) return nullptr;
    link_map* own = nullptr;
    if (dlinfo(handle, RTLD_DI_LINKMAP, &own) != 0 || !own || objectOf(sym) != own) return nullptr;
    return reinterpret_cast<ModuleEntryPoint>(sym);
}

} // namespace

ModuleLoader::ModuleLoader(std::filesystem::path baseFolder) : base_(std::move(baseFolder)) {}

ModuleLoadResult ModuleLoader::load(std::string_view relativePath) const {
    const std::string file(relativePath);
    const auto resolved = base_.empty() ? fs::resolveInApp(relativePath) : fs::resolveInside(base_, relativePath);
    if (!resolved) {
        return fail(ModuleErrorKind::Refused, file,
                    "Refused to load module code from \"" + file +
                        "\": only relative paths inside the application folder are loaded");
    }
    std::error_code ec;
    const auto path = std::filesystem::absolute(*resolved, ec);
    if (ec || !std::filesystem::exists(path, ec)) {
        return fail(ModuleErrorKind::NotFound, file, "Module file not found: " + file);
    }

    // A damaged file must fail here: mapping a cut-short one kills the
    // process inside dlopen.
    if (const auto checked = checkElfFile(path); !checked) {
        return fail(ModuleErrorKind::NotAModule, file,
                    "Module file " + file + " does not load as code: " + checked.error().message);
    }

    // RTLD_NOW: a file with unresolved symbols fails here, not at some later
    // call. RTLD_GLOBAL: its symbols serve every module loaded after it.
    dlerror();
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_GLOBAL);
    if (!handle) {
        const char* why = dlerror();
        return fail(ModuleErrorKind::NotAModule, file,
                    "Module file " + file + " does not load as code: " + (why ? why : "unknown reason"));
    }

    const ModuleEntryPoint entry = ownEntryPoint(handle);
    if (!entry) {
        return fail(ModuleErrorKind::NoEntryPoint, file,
                    "Module file " + file + " has no entry point " + DORVEL_MODULE_ENTRY_POINT_NAME);
    }

    std::shared_ptr<Object> mainObject;
    try {
        entry(&mainObject);
    } catch (const std::exception& e) {
        return fail(ModuleErrorKind::EntryFailed, file,
                    "Entry point of module file " + file + " failed: " + e.what());
    } catch (...) {
        return fail(ModuleErrorKind::EntryFailed, file,
                    "Entry point of module file " + file + " failed with an unknown exception");
    }
    if (!mainObject) {
        return fail(ModuleErrorKind::EntryFailed, file,
                    "Entry point of module file " + file + " made no main object");
    }
    return LoadedModule{std::move(mainObject), file, path, handle};
}

void ModuleLoader::loadAsync(std::string relativePath, Callback callback, EventLoop* loop) const {
    EventLoop& target = loop ? *loop : EventLoop::current();
    // The load itself runs on the loop too: static registrations and the
    // main object's constructor belong to the loop's thread.
    target.post([loader = *this, relativePath = std::move(relativePath), callback = std::move(callback)] {
        const auto result = loader.load(relativePath);
        if (callback) callback(result);
    });
}

} // namespace rt
