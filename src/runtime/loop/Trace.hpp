#pragma once
// The process-wide trace switch. Developer traces (the front-end's
// "frontend: ..." lines, the modules' debug output) go to standard error
// only while it is on; warnings and errors go there always. It is on until
// a program turns it off: the launchers do, unless --verbose is given, so
// that a healthy start writes nothing.

namespace rt {

bool tracing();
void setTracing(bool on);

} // namespace rt
