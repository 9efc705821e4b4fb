#pragma once
// Reads XML text into the parsed-XML model (see IParserUtility.hpp). The
// text is cleaned first: its first byte-order mark goes, wherever it stands,
// and so does everything after its last character of code 32 or more.
// Outside text is safe to read: no DTD is expanded and only the five
// predefined entities and character references are resolved.
//
// Tag conflicts are no failure: the reader hands their messages to the
// conflict report and goes on with the next child.

#include <functional>
#include <set>
#include <string>
#include <string_view>

#include "utilities/parserUtility/interfaces/IParserUtility.hpp"

namespace utilities::parserUtility {

class XmlModelReader {
public:
    using ConflictReport = std::function<void(const std::string& message)>;

    // The name of the node's list type, as the conflict warning gives it.
    static constexpr const char* LIST_TYPE_NAME = "Array";
    static constexpr const char* TEXT_ENTRY = "__text__";
    static constexpr const char* SOURCE_ENTRY = "responseSource";

    // watchDogs may be null. A text that is not well-formed XML gives an
    // error and marks no watch dog. A cleaned text without any markup gives
    // a top object that holds only "responseSource".
    static ParseResult read(std::string_view text, WatchDogList* watchDogs, const ConflictReport& report);

    static std::string clean(std::string_view text);

    // Names of the list operations of a node; a child element of such a
    // name never becomes an entry.
    static const std::set<std::string, std::less<>>& reservedNames();
};

} // namespace utilities::parserUtility
