/*
 * Turns a text into a JSON value or a ParseError, with the parser chosen by a type string. The
 * JSON, hampster and ADs branches log the masked text, decode it and map the decoder's error to a
 * common form of name, message and position. XML goes to a separate reader that also receives the
 * watch dogs.
 */
#include "utilities/parserUtility/ParserUtility.hpp"

#include "base/Report.hpp"
#include "serialization/Decoder.hpp"
#include "utilities/parserUtility/SecretMask.hpp"
#include "utilities/parserUtility/XmlModelReader.hpp"

namespace utilities::parserUtility {

ParserUtility::ParserUtility() { setUtilityVersion(VERSION); }

// Until this is called, parseXml hands the reader a null list.
void ParserUtility::setWatchDogs(std::shared_ptr<WatchDogList> watchDogs) { watchDogs_ = std::move(watchDogs); }

ParseResult ParserUtility::parse(const std::string& parserType, const std::string& text) {
    if (parserType == XML_PARSER_TYPE) return parseXml(text);
    if (parserType == JSON_PARSER_TYPE) {
        trace("Parsing: json = ", text);
        auto value = rt::json::parse(text);
        // The error name is fixed here, while the hampster branch takes the name from its decoder.
        if (!value) return ParseError{"JSONError", value.error().describe(), value.error().offset};
        return std::move(value).value();
    }
    if (parserType == HAMSTER_PARSER_TYPE) {
        trace("Parsing: hampster = ", text);
        auto decoded = serialization::HampsterDecoder::decode(text);
        if (!decoded) return ParseError{decoded.error().name, decoded.error().message, decoded.error().location};
        return std::move(decoded).value();
    }
    if (parserType == AD_PARSER) {
        trace("Parsing: ADs = ", text);
        auto decoded = serialization::AdsDecoder::decode(text);
        if (!decoded) return ParseError{"URIError", decoded.error().describe(), decoded.error().offset};
        return std::move(decoded).value();
    }
    // Any other type, "QUERY_PARSER" and the transport's "DISABLE_PARSER"
    // among them: the text itself, untouched.
    return rt::json::Value(text);
}

ParseResult ParserUtility::parseXml(const std::string& text) {
    // The reader gets a raw pointer; the list stays owned by this object. Its messages are
    // reported as errors apart from the returned result.
    return XmlModelReader::read(text, watchDogs_.get(), [this](const std::string& message) {
        base::Report::ERROR(*this, std::string("SEV_3_ERROR"), message);
    });
}

void ParserUtility::trace(const std::string& what, const std::string& text) {
    // Only the text is masked, not the label before it, so keep input out of the label.
    base::Report::TRACE_INFO(*this, what + maskSecrets(text));
}

} // namespace utilities::parserUtility
