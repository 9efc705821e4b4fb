#pragma once
// A text dump of a display tree for tests and headless runs: one line per
// object, indented two spaces per depth:
//
//   Sprite name=board x=10 y=20 w=300 h=200
//     MovieClip name=button x=0 y=0 w=80 h=30 label=over
//       TextField name=labelText x=4 y=2 w=72 h=20 text="Play"
//
// visible=false and alpha=... appear only when they differ from the
// defaults; numbers are rounded to two decimals without trailing zeros.
// Text is quoted with \" \\ \n \r escaped.

#include <ostream>
#include <string>

#include "runtime/display/DisplayObject.hpp"

namespace rt {

void dumpScene(const DisplayObject& root, std::ostream& out);
std::string dumpScene(const DisplayObject& root);

// The dump's number format: at most two decimals, no trailing zeros, no
// "-0".
std::string shortNumber(double v);

} // namespace rt
