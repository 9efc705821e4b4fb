/*
 * Declares the module class that joins the string formatting interface to the common utility base.
 * Its operations are const and it declares no data members of its own, so an operation's result
 * follows from its arguments alone. Failure shows in the return type: decodeEncodedString gives a
 * result that may hold an error, the others give a plain value.
 */
#pragma once
// The string formatting utility module. It uses no other module.

#include "utilities/stringFormattingUtility/interfaces/IStringFormattingUtility.hpp"
#include "utilityBase/UtilityBase.hpp"

namespace utilities::stringFormattingUtility {

class StringFormattingUtility : public utilityBase::UtilityBase, public virtual IStringFormattingUtility {
public:
    static constexpr const char* VERSION =
        "1.1.0 - Replaced getInstanceByInterface() with ServiceUtilityAccess class. Recompiled without external "
        "libraries, debug = false.";

    StringFormattingUtility();

    // Default arguments are chosen by the static type of the call, so those repeated in this class
    // must equal the interface's, or the same call would act differently through the two types.
    std::string rpad(const std::string& text, int count, const std::string& pad = " ") const override;
    std::string trim(const std::string& text) const override;
    std::string replaceWithParameters(const std::string& text, const rt::json::Value& parameters) const override;
    std::string lpad(const std::string& text, int count, const std::string& pad = " ") const override;
    bool isEqual(const std::string& a, const std::string& b, bool ignoreCase = false) const override;
    std::string stringAfter(const std::string& text, const std::string& marker) const override;
    std::string capitalize(const std::string& text, bool eachWord = false) const override;
    std::string ltrim(const std::string& text) const override;
    std::string stringBefore(const std::string& text, const std::string& marker) const override;
    rt::Result<std::string> decodeEncodedString(const std::string& text) const override;
    std::string remove(const std::string& text, const std::string& part) const override;
    std::string replace(const std::string& text, const std::string& search,
                        const std::string& replacement) const override;
    std::string rtrim(const std::string& text) const override;
    std::string formatPHPEncodedString(const std::string& text) const override;
};

} // namespace utilities::stringFormattingUtility
