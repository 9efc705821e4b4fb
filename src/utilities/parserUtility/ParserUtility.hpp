#pragma once
// The parser utility module: one working operation, parse, and the
// watch-dog list through which the transport learns which element names a
// reply held. It uses no other module.

#include <memory>
#include <string>

#include "utilities/parserUtility/interfaces/IParserUtility.hpp"
#include "utilityBase/UtilityBase.hpp"

namespace utilities::parserUtility {

class ParserUtility : public utilityBase::UtilityBase, public virtual IParserUtility {
public:
    static constexpr const char* XML_PARSER_TYPE = "XML_PARSER";
    static constexpr const char* JSON_PARSER_TYPE = "JSON_PARSER";
    static constexpr const char* HAMSTER_PARSER_TYPE = "HAMSTER_PARSER";
    static constexpr const char* AD_PARSER = "AD_PARSER";
    static constexpr const char* QUERY_PARSER = "QUERY_PARSER";
    static constexpr const char* VERSION = "1.2.1 - if (JSON == null) { parseInOldWay;};";

    ParserUtility();

    ParseResult parse(const std::string& parserType, const std::string& text) override;
    void setWatchDogs(std::shared_ptr<WatchDogList> watchDogs) override;

    std::string XML_PARSER() const override { return XML_PARSER_TYPE; }
    std::string JSON_PARSER() const override { return JSON_PARSER_TYPE; }
    std::string HAMSTER_PARSER() const override { return HAMSTER_PARSER_TYPE; }

private:
    ParseResult parseXml(const std::string& text);
    void trace(const std::string& what, const std::string& text);

    std::shared_ptr<WatchDogList> watchDogs_;
};

} // namespace utilities::parserUtility
