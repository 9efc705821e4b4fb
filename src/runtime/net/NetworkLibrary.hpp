#pragma once
// The HTTP client's library (libcurl) is loaded at its first use. A start
// that will soon reach a server can load it early on a helper thread, while
// the loop's thread is busy with other things; the first transfer then
// finds it ready. Calling this more than once, or not at all, is fine.

namespace rt {

void loadNetworkLibraryInBackground();

} // namespace rt
