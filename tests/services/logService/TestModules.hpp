#pragma once
// Modules whose qualified class names give the packages of the log tests.

#include "utilityBase/UtilityBase.hpp"

namespace pkg::a::b {
class ModB : public utilityBase::UtilityBase {};
} // namespace pkg::a::b
namespace pkg::a::b::c {
class ModC : public utilityBase::UtilityBase {};
} // namespace pkg::a::b::c
namespace pkg::a::log {
class ModLog : public utilityBase::UtilityBase {};
} // namespace pkg::a::log
