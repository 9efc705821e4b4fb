#pragma once
// A text dump of a display tree for tests, headless runs and outside tools:
// one line per object, indented two spaces per depth:
//
//   Sprite name=board x=10 y=20 w=300 h=200 stage=10,20,300,200
//     MovieClip name=button x=0 y=0 w=80 h=30 stage=10,20,80,30 pointer=1 label=over
//       TextField name=labelText x=4 y=2 w=72 h=20 stage=14,22,72,20 text="Play"
//
// x, y: position in the parent; w, h: size in the parent; stage: bounds in
// the stage's space (off a stage, the topmost object's). scale=SX,SY,
// rotation=, visible=0, mouse=0 (mouse disabled), pointer=1 (pointer input
// reaches it) and alpha= appear only when they differ from the defaults.
// Numbers are rounded to two decimals without trailing zeros. Text is
// quoted with \" \\ \n \r escaped. docs/SCENE_DUMP.md is the reference.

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
