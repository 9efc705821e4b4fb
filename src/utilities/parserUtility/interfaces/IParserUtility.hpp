#pragma once
// Turns the text of a reply or of a data file into values. The parser type
// name chooses the reading:
//
//   "XML_PARSER"      the parsed-XML model (below)
//   "JSON_PARSER"     the JSON value
//   "HAMSTER_PARSER"  the hamster notation, read into a node like the XML model's
//   "AD_PARSER"       the ads list: the names of the form variable `url`
//   anything else     the text itself, as a JSON text ("DISABLE_PARSER", "QUERY_PARSER")
//
// The parsed-XML model. The top object holds the root element's node under
// the root element's name and the cleaned text under "responseSource".
// Every element is a node (a JSON object): one text entry per attribute,
// one list of child nodes per distinct child element name (in document
// order, a single child in a list of one), and "__text__" holding the
// element's text when it has text content:
//
//   <layouts><layout id="1"><panel sector="MAIN_POS"/></layout></layouts>
//   top["layouts"]["layout"][0]["id"] == "1"
//   top["layouts"]["layout"][0]["panel"][0]["sector"] == "MAIN_POS"
//
// A failed reading is an error value, never an exception.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "runtime/data/Json.hpp"
#include "runtime/data/Result.hpp"
#include "runtime/events/Callback.hpp"
#include "utilityBase/IUtilityBase.hpp"

namespace utilities::parserUtility::interfaces {

// A record of the transport's watch-dog list. An XML reading marks the
// first armed record (triggered exactly false) whose tags contain an
// element's name; a record without a triggered value never fires.
struct WatchDogRecord {
    std::string watchDogId;  // the event the transport raises once the record fired
    std::string tags;        // the watched element names, as one text
    rt::Callback callback;   // the transport's listener for that event
    std::optional<bool> triggered = false;
};

// Shared with the caller: the parser marks the caller's own records.
using WatchDogList = std::vector<WatchDogRecord>;

struct ParseError {
    // "XMLError", "JSONError", "HampsterParseError" or "URIError" (an ads
    // text that is not form-encoded).
    std::string name;
    std::string message;
    // Where the reader stopped: a byte offset for XML and JSON; the hamster
    // tokenizer's read position in characters.
    std::size_t location = 0;

    // "name: message".
    std::string describe() const { return name + ": " + message; }
};

using ParseResult = rt::Result<rt::json::Value, ParseError>;

class IParserUtility : public virtual utilityBase::IUtilityBase {
public:
    DORVEL_INTERFACE(IParserUtility);

    virtual ParseResult parse(const std::string& parserType, const std::string& text) = 0;
    // Keeps the caller's list for every later XML reading; null empties it.
    virtual void setWatchDogs(std::shared_ptr<WatchDogList> watchDogs) = 0;

    virtual std::string XML_PARSER() const = 0;
    virtual std::string JSON_PARSER() const = 0;
    virtual std::string HAMSTER_PARSER() const = 0;
};

} // namespace utilities::parserUtility::interfaces

namespace utilities::parserUtility {
using interfaces::IParserUtility;
using interfaces::ParseError;
using interfaces::ParseResult;
using interfaces::WatchDogList;
using interfaces::WatchDogRecord;
} // namespace utilities::parserUtility
