#pragma once

// libcurl is loaded at its first use (CurlLibrary.cpp). Loading it binds
// some thirty libraries, which takes tens of milliseconds; a program that
// will soon talk to a server can start that load here, on a helper thread,
// while it does other work. The first transfer then finds the library
// loaded, or waits for the load still under way. Calling this again, or
// when the library is already there (linked), does nothing.
namespace rt {

void beginLoadingNetworkLibrary();

} // namespace rt
