#pragma once
// Integers of layout attributes, read the way a leading-number parse does:
// leading white space skipped, an optional sign, "0x" (or "0X") for
// hexadecimal, then digits up to the first other character. Text without a
// digit there gives nothing. Values beyond the 32-bit range saturate.

#include <cstdint>
#include <optional>
#include <string_view>

namespace services::localizationService::attributes {

std::optional<std::int32_t> leadingInteger(std::string_view text);

} // namespace services::localizationService::attributes
