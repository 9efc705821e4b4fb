#pragma once
// Module list entries as XML: a list is a document with one root element
// ("services", "utilities", "requestedModules") holding copies of entries.
// Every value of an entry is the text of a child element; values are read
// with surrounding white space dropped, as the list files are written by
// hand with indentation.

#include <memory>
#include <string>
#include <string_view>

#include <pugixml.hpp>

namespace core::modulelist {

using List = std::shared_ptr<pugi::xml_document>;

// A new, empty list with that root element.
List make(const char* rootName);
pugi::xml_node root(const List& list);
// Copies the entry to the end of the list.
void append(const List& list, pugi::xml_node entry);
// Number of child elements of the list's root.
std::size_t size(const List& list);

// The text of the entry's first child element of that name; "" when absent.
std::string value(pugi::xml_node entry, const char* childName);
bool has(pugi::xml_node entry, const char* childName);
inline std::string name(pugi::xml_node entry) { return value(entry, "name"); }
// The entry is loaded only on demand: onDemand reads exactly "true".
inline bool onDemand(pugi::xml_node entry) { return value(entry, "onDemand") == "true"; }

// The entry names of a list, in order ("A, B").
std::string describeNames(const List& list);

} // namespace core::modulelist
