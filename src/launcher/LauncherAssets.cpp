/*
 * Turns byte arrays linked into the program into text views, and builds the launcher's art and
 * descriptor values from them. The art text is parsed on the first call to art(), and
 * instantiate() draws on that shared result, falling back to an empty sprite. readDescriptor()
 * works on whatever text it is given and matches elements by namespace as well as by name.
 */
#include "launcher/LauncherAssets.hpp"

#include <cstddef>

#include "base/DebugOutput.hpp"
#include "runtime/data/Xml.hpp"

namespace launcher::embedded {
extern const unsigned char loadingScreenSkin[];
extern const std::size_t loadingScreenSkinSize;
extern const unsigned char randomTipsForLoadingScreen[];
extern const std::size_t randomTipsForLoadingScreenSize;
extern const unsigned char applicationDescriptor[];
extern const std::size_t applicationDescriptorSize;
} // namespace launcher::embedded

namespace launcher::assets {

namespace {

std::string_view view(const unsigned char* bytes, std::size_t size) {
    // Copies nothing: the view points into an array that lasts for the whole run. The size is
    // passed along because the bytes need not end in a zero.
    return {reinterpret_cast<const char*>(bytes), size};
}

// The part of a qualified element name after its prefix ("air:id" -> "id").
std::string_view localName(std::string_view name) {
    const auto colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// The namespace an element's name is in, from the xmlns declarations of the
// element and its ancestors.
std::string namespaceOf(pugi::xml_node element) {
    const std::string_view name = element.name();
    const auto colon = name.find(':');
    const std::string attribute =
        colon == std::string_view::npos ? "xmlns" : "xmlns:" + std::string(name.substr(0, colon));
    // Walks outwards, so the nearest declaration wins, as XML scoping requires. For "air:id" it
    // looks for "xmlns:air", for plain "id" it looks for "xmlns"; with no declaration the result
    // is empty.
    for (pugi::xml_node n = element; n && n.type() == pugi::node_element; n = n.parent())
        if (pugi::xml_attribute a = n.attribute(attribute.c_str())) return a.value();
    return {};
}

} // namespace

std::string_view loadingScreenArtText() {
    return view(embedded::loadingScreenSkin, embedded::loadingScreenSkinSize);
}
std::string_view tipsText() {
    return view(embedded::randomTipsForLoadingScreen, embedded::randomTipsForLoadingScreenSize);
}
std::string_view applicationDescriptorText() {
    return view(embedded::applicationDescriptor, embedded::applicationDescriptorSize);
}

const Art& art() {
    // Initialised on the first call and kept for the run. A failed load is kept too, so later
    // calls return the same error instead of trying again.
    static const Art loaded = [] {
        Art a;
        // The art is vector-only, so no picture is looked up in this folder.
        auto lib = rt::skins::SymbolLibrary::load(loadingScreenArtText(), ".", "assets/LoadingScreen");
        if (lib) a.library = *lib;
        else a.error = lib.error().describe();
        return a;
    }();
    return loaded;
}

std::shared_ptr<rt::Sprite> instantiate(std::string_view symbol) {
    const Art& a = art();
    std::shared_ptr<rt::Sprite> instance = a.library ? a.library->instantiate(symbol) : nullptr;
    if (instance) return instance;
    // Reached both when the library failed to load and when it lacks the symbol; the load error is
    // added only in the first case.
    base::warningOutput("launcher: the art symbol " + std::string(symbol) + " is missing" +
                        (a.error.empty() ? std::string() : " (" + a.error + ")"));
    return std::make_shared<rt::Sprite>();
}

Descriptor readDescriptor(std::string_view descriptorText) {
    Descriptor d;
    auto doc = rt::xml::parse(descriptorText);
    if (!doc) return d;
    const pugi::xml_node root = doc->document_element();
    const std::string ns = namespaceOf(root);
    for (pugi::xml_node child : root.children()) {
        // Compares namespace values rather than prefixes, so a child may use a different prefix
        // from the root's and still count. Only direct children are looked at; an "id" nested
        // deeper is ignored.
        if (child.type() != pugi::node_element || namespaceOf(child) != ns) continue;
        const std::string_view name = localName(child.name());
        // If an element is repeated, the last one wins.
        if (name == "versionNumber") d.versionNumber = rt::xml::text(child);
        else if (name == "id") d.id = rt::xml::text(child);
    }
    return d;
}

} // namespace launcher::assets
