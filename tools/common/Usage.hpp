// The command-line manners every tool of tools/ shares: --help (or -h)
// prints the full usage on standard output and exits 0; --version prints
// one line, "tool VERSION", and exits 0; a bad or unknown
// argument prints one line on standard error, saying why and then the
// one-line synopsis ("tool: why; usage: SYNOPSIS"), and exits 2.
#pragma once

#include <iostream>
#include <string_view>

namespace tools {

constexpr int kExitBadUsage = 2;

// True when an argument asks for the usage.
inline bool asksForHelp(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--help" || a == "-h") return true;
    }
    return false;
}

// True when an argument asks for the version.
inline bool asksForVersion(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::string_view(argv[i]) == "--version") return true;
    return false;
}

inline int printVersion(std::string_view tool) {
    std::cout << tool << ' ' << DORVEL_VERSION << '\n';
    return 0;
}

inline int printHelp(std::string_view help) {
    std::cout << help;
    return 0;
}

// `synopsis` is one line (several forms are joined with " | ").
inline int badUsage(std::string_view tool, std::string_view why, std::string_view synopsis) {
    std::cerr << tool << ": " << why << "; usage: " << synopsis << "\n";
    return kExitBadUsage;
}

} // namespace tools
