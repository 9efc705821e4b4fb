/*
 * Turns the text of a symbol library into an object that can build its symbols and offer them to
 * the process-wide class registry. Loading runs in one direction: loadFile() reads the bytes,
 * load() parses them, and loadPictures() then fills a table of decoded pictures keyed by node
 * address. instantiate() hands that table to a SymbolBuilder, and the registered factories end up
 * there too. Libraries share one table of class owners, which registerClasses() writes and
 * unregisterClasses() consults, so that a library removes only the names it still owns.
 */
#include "runtime/skins/SymbolLibrary.hpp"

#include <fstream>
#include <mutex>
#include <span>
#include <sstream>

#include "runtime/fs/AppFolder.hpp"
#include "runtime/media/ImageCodec.hpp"
#include "runtime/skins/SymbolBuilder.hpp"

namespace rt::skins {

namespace {

namespace stdfs = std::filesystem;

// Which library registered each class name last. The registry itself
// cannot tell, since all symbols share a factory type; without this,
// unloading a library would remove classes that a later one replaced.
struct Owners {
    std::mutex mutex;
    // The pointers are only compared with this, never followed; the destructor takes a library's
    // own entries out.
    std::map<std::string, const SymbolLibrary*> byName;
};
Owners& owners() {
    static Owners* o = new Owners();  // never destroyed, like the registry
    return *o;
}

// Both paths are made canonical first, so links are resolved before the test. Comparing whole
// components rather than text keeps "/app2/x" out of "/app": the first components match, then
// "app2" differs from "app". A path that cannot be resolved counts as outside.
bool within(const stdfs::path& root, const stdfs::path& p) {
    std::error_code ec;
    const auto r = stdfs::weakly_canonical(root, ec);
    if (ec) return false;
    const auto q = stdfs::weakly_canonical(p, ec);
    if (ec) return false;
    auto pi = q.begin();
    for (auto ri = r.begin(); ri != r.end(); ++ri, ++pi) {
        if (ri->empty()) continue;
        if (pi == q.end() || *pi != *ri) return false;
    }
    return true;
}

// Visits the node before its children and then its clip parts. A use of another symbol is not
// followed; the caller reaches that symbol's nodes by walking every symbol.
template <class F>
void forEachNode(const Node& n, const F& f) {
    f(n);
    for (const auto& c : n.children) forEachNode(c, f);
    for (const auto& p : n.clip.parts) forEachNode(p, f);
}

std::string quote(const std::string& s) { return "\"" + s + "\""; }

} // namespace

SymbolLibrary::SymbolLibrary(Private, LibraryDesc desc, std::string fileName)
    : desc_(std::move(desc)), fileName_(std::move(fileName)) {}

SymbolLibrary::~SymbolLibrary() { unregisterClasses(); }

SkinResult<SymbolLibrary::Ptr> SymbolLibrary::load(std::string_view bytes, const std::filesystem::path& baseFolder,
                                                   std::string fileName) {
    auto desc = parseLibrary(bytes, fileName);
    if (!desc) return desc.error();
    // The description must be in its final place before the pictures load, because their table is
    // keyed by the addresses of its nodes.
    auto lib = std::make_shared<SymbolLibrary>(Private{}, std::move(desc).value(), std::move(fileName));
    if (auto pictures = lib->loadPictures(baseFolder); !pictures) return pictures.error();
    return lib;
}

SkinResult<SymbolLibrary::Ptr> SymbolLibrary::loadFile(const std::filesystem::path& path) {
    const std::string name = path.string();
    std::error_code ec;
    const auto size = stdfs::file_size(path, ec);
    if (ec) return SkinError{name, "", "cannot read the file: " + ec.message()};
    // Checked before anything is read into memory; a file of exactly kMaxFileBytes (33,554,432
    // bytes) still passes.
    if (size > kMaxFileBytes) return SkinError{name, "", "the file is larger than a symbol library may be"};
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // A file that could not be opened is caught here, since a failed open sets the stream's fail
    // state without reaching its end.
    if (!in && !in.eof()) return SkinError{name, "", "cannot read the file"};
    auto folder = path.parent_path();
    // A bare name such as "buttons.skin" has an empty parent path, so its pictures are looked up
    // in the current folder.
    if (folder.empty()) folder = ".";
    return load(text.str(), folder, name);
}

SkinResult<void> SymbolLibrary::loadPictures(const std::filesystem::path& baseFolder) {
    std::map<stdfs::path, BitmapDataPtr> byFile;  // one decode per file
    std::optional<SkinError> problem;
    auto fail = [&](const Node& n, const char* field, std::string message) {
        if (!problem) problem = SkinError{fileName_, n.where + "." + field, std::move(message)};
    };
    auto load = [&](const Node& n) {
        // After the first problem the walk still visits the remaining nodes, but does nothing for
        // them.
        if (problem || n.type != NodeType::Bitmap) return;
        const BitmapDesc& b = n.bitmap;
        if (!b.src.empty()) {
            const auto path = rt::fs::resolveInside(baseFolder, b.src);
            if (!path)
                return fail(n, "src",
                            "the picture path " + quote(b.src) +
                                " must be relative to the library's folder and stay inside it (no \"..\", "
                                "no absolute path or URL)");
            if (!within(rt::fs::appFolder(), *path))
                return fail(n, "src", "the picture " + quote(b.src) + " lies outside the application folder");
            // Nodes that name the same resolved file get the same BitmapData. Embedded pictures
            // are decoded once per node instead.
            auto& cached = byFile[*path];
            if (!cached) {
                auto image = loadImageFile(path->string());
                if (!image) return fail(n, "src", "cannot use the picture " + quote(b.src) + ": " + image.error().describe());
                cached = image.value();
            }
            pictures_[&n] = cached;
        } else {
            const auto* data = reinterpret_cast<const std::uint8_t*>(b.data.data());
            auto image = decodeImage(std::span<const std::uint8_t>(data, b.data.size()));
            if (!image) return fail(n, "data", "the embedded picture cannot be decoded: " + image.error().message);
            pictures_[&n] = image.value();
        }
    };
    for (const auto& sym : desc_.symbols) forEachNode(sym.root, load);
    if (problem) return *problem;
    return {};
}

std::vector<std::string> SymbolLibrary::symbolNames() const {
    std::vector<std::string> names;
    for (const auto& s : desc_.symbols) names.push_back(s.name);
    return names;
}

std::shared_ptr<Sprite> SymbolLibrary::instantiate(std::string_view symbol) const {
    const SymbolDesc* desc = desc_.find(symbol);
    if (!desc) return nullptr;
    SymbolBuilder builder(desc_, [this](const Node& n) {
        const auto it = pictures_.find(&n);
        return it == pictures_.end() ? nullptr : it->second;
    });
    return builder.build(*desc);
}

ClassRegistry::Factory SymbolLibrary::getDefinition(std::string_view symbol) const {
    if (!hasDefinition(symbol)) return {};
    // A strong pointer here would let the registry keep the library alive, and the destructor that
    // unregisters its classes would never run. The name is copied because the caller's view may
    // not outlive the factory.
    std::weak_ptr<const SymbolLibrary> weak = weak_from_this();
    return [weak, name = std::string(symbol)]() -> std::shared_ptr<Object> {
        const auto lib = weak.lock();
        if (!lib) return nullptr;
        return lib->instantiate(name);
    };
}

Result<void, Error> SymbolLibrary::registerClasses(const std::string& prefix) {
    // Must come before any locking here: it takes the owners' mutex itself, and that mutex is not
    // recursive.
    unregisterClasses();
    auto& registry = ClassRegistry::instance();
    std::optional<Error> refused;
    for (const auto& sym : desc_.symbols) {
        const std::string name = prefix + sym.name;
        if (auto registered = registry.registerClass(name, getDefinition(sym.name)); !registered) {
            if (!refused) refused = registered.error();
            continue;
        }
        std::lock_guard<std::mutex> lock(owners().mutex);
        // Overwrites an earlier library's claim. If A and then B register "Close", the entry
        // points to B, and A's unregisterClasses() skips the name.
        owners().byName[name] = this;
        registered_.push_back(name);
    }
    if (refused) return *refused;
    return {};
}

void SymbolLibrary::unregisterClasses() {
    auto& o = owners();
    std::lock_guard<std::mutex> lock(o.mutex);
    for (const auto& name : registered_) {
        const auto it = o.byName.find(name);
        if (it == o.byName.end() || it->second != this) continue;  // a later library took the name
        o.byName.erase(it);
        // Gone already when code outside the library removed it: nothing to undo.
        (void)ClassRegistry::instance().unregisterClass(name);
    }
    registered_.clear();
}

} // namespace rt::skins
