/*
 * Wraps pugixml documents as shared module lists and reads their entries. A null list is treated
 * as one without entries, so callers can pass on a selection that found nothing without testing it
 * first.
 */
#include "core/ModuleList.hpp"

#include "runtime/data/Xml.hpp"

namespace core::modulelist {

namespace {
std::string trimmed(const std::string& text) {
    const auto* blanks = " \t\r\n";
    const auto first = text.find_first_not_of(blanks);
    // Blank text must leave here, as substr would throw on npos. For " \n Foo " first is 3 and the
    // last non-blank is 5, so 3 characters are kept.
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}
} // namespace

List make(const char* rootName) {
    auto list = std::make_shared<pugi::xml_document>();
    list->append_child(rootName);
    return list;
}

pugi::xml_node root(const List& list) {
    return list ? list->document_element() : pugi::xml_node();
}

void append(const List& list, pugi::xml_node entry) {
    // A deep copy, so the entry's own document may be destroyed afterwards.
    root(list).append_copy(entry);
}

std::size_t size(const List& list) {
    std::size_t n = 0;
    // Comments and text between entries are child nodes too and must not be counted.
    for (auto child = root(list).first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_element) ++n;
    return n;
}

std::string value(pugi::xml_node entry, const char* childName) {
    return trimmed(rt::xml::text(entry.child(childName)));
}

bool has(pugi::xml_node entry, const char* childName) {
    return static_cast<bool>(entry.child(childName));
}

std::string describeNames(const List& list) {
    std::string names;
    for (auto entry : root(list).children()) {
        if (entry.type() != pugi::node_element) continue;
        if (!names.empty()) names += ", ";
        names += name(entry);
    }
    return names;
}

} // namespace core::modulelist
