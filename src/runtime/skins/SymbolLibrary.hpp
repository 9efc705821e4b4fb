#pragma once
// A loaded symbol library: the symbols of one ".skin" file, ready to be
// instantiated, and optionally registered as classes of the process-wide
// class registry.
//
//   auto lib = rt::skins::SymbolLibrary::loadFile("skins/buttons.skin");
//   if (!lib) log(lib.error().describe());
//   if (auto registered = (*lib)->registerClasses(); !registered) log(registered.error().message);
//   auto skin = rt::ClassRegistry::instance().create("CloseButton.Skin");  // a Result
//
// Loading reads and checks the whole file and decodes its pictures, so
// that a library either loads whole or gives the first problem; instances
// are then built without failing. Each instantiation builds a new tree: a
// SymbolSprite or SymbolClip with the named children the art gives it.
//
// Pictures: "src" paths are relative to the library's folder and must stay
// inside it (no "..", no absolute path or URL, no link leading out), and
// that folder must lie inside the application folder. Decoded pictures are
// shared by all instances (like the bitmaps of one symbol in the original
// runtime): code that draws on one changes them all.
//
// Registering: each symbol becomes a class named prefix + symbol name. A
// later library may register the same names; then it owns them, and
// unloading the earlier library leaves them alone. A library unregisters
// its classes when it is unloaded (unregisterClasses()) or destroyed, so
// keep the library for as long as its classes should exist.
// Factories hold the library weakly: after it is gone they make nothing.

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/display/Sprite.hpp"
#include "runtime/media/BitmapData.hpp"
#include "runtime/modules/ClassRegistry.hpp"
#include "runtime/skins/SkinFormat.hpp"

namespace rt::skins {

class SymbolLibrary : public std::enable_shared_from_this<SymbolLibrary> {
public:
    using Ptr = std::shared_ptr<SymbolLibrary>;

    // Largest library file read.
    static constexpr std::uintmax_t kMaxFileBytes = 32u << 20;

    // A library from its text; pictures are resolved in baseFolder.
    // fileName names the library in errors (and is kept as fileName()).
    static SkinResult<Ptr> load(std::string_view bytes, const std::filesystem::path& baseFolder,
                                std::string fileName = "<skin library>");
    // A library file; pictures are resolved beside it.
    static SkinResult<Ptr> loadFile(const std::filesystem::path& path);

    ~SymbolLibrary();
    SymbolLibrary(const SymbolLibrary&) = delete;
    SymbolLibrary& operator=(const SymbolLibrary&) = delete;

    const std::string& fileName() const { return fileName_; }
    // The library's own "name" field (may be empty).
    const std::string& name() const { return desc_.name; }
    // Symbol names in file order.
    std::vector<std::string> symbolNames() const;
    const LibraryDesc& description() const { return desc_; }

    bool hasDefinition(std::string_view symbol) const { return desc_.find(symbol) != nullptr; }
    // The symbol as a class: a factory of new instances, or an empty
    // function when the library has no such symbol.
    ClassRegistry::Factory getDefinition(std::string_view symbol) const;
    // A new instance, or nullptr when the library has no such symbol.
    std::shared_ptr<Sprite> instantiate(std::string_view symbol) const;

    // Registers every symbol as prefix + name, replacing an earlier
    // registration of this library. A name that is refused fails the call
    // (with the first refusal) but not the other names.
    Result<void, Error> registerClasses(const std::string& prefix = {});
    // Removes the classes this library registered and still owns.
    void unregisterClasses();
    // The class names registered now, in file order.
    const std::vector<std::string>& registeredNames() const { return registered_; }

private:
    struct Private {};

public:
    SymbolLibrary(Private, LibraryDesc desc, std::string fileName);

private:
    LibraryDesc desc_;
    std::string fileName_;
    std::map<const Node*, BitmapDataPtr> pictures_;
    std::vector<std::string> registered_;

    // Decodes every picture of the library; fails with the first problem.
    SkinResult<void> loadPictures(const std::filesystem::path& baseFolder);
};

} // namespace rt::skins
