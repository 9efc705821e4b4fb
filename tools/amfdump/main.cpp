// amfdump [--amf0|--amf3|--envelope] FILE
// Prints what the file decodes to as JSON on standard output (AMF3 unless
// told otherwise). Exit 0 on success, 2 with one line on standard error for
// bad arguments, an unreadable file or malformed input.
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "tools/common/Usage.hpp"
#include "runtime/data/Json.hpp"
#include "runtime/remoting/Amf.hpp"
#include "runtime/remoting/AmfJson.hpp"
#include "runtime/remoting/Envelope.hpp"

namespace {
// The one-line form goes with bad-argument messages; the longer text below answers a request for
// help.
constexpr const char* kSynopsis = "amfdump [--amf0|--amf3|--envelope] FILE";
constexpr const char* kHelp =
    "usage: amfdump [--amf0|--amf3|--envelope] FILE\n"
    "  prints what the remote-object bytes of FILE decode to, as JSON (AMF3 unless told)\n";
}

// Help and version requests are answered before the arguments are checked, so they work without a
// file. JSON is printed after decoding has succeeded, so a failed run writes nothing to standard
// output.
int main(int argc, char** argv) {
    if (tools::asksForHelp(argc, argv)) return tools::printHelp(kHelp);
    if (tools::asksForVersion(argc, argv)) return tools::printVersion("amfdump");
    std::string mode = "--amf3";
    std::string file;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // With several mode options the last one counts.
        if (a == "--amf0" || a == "--amf3" || a == "--envelope") mode = a;
        else if (file.empty() && (a.empty() || a[0] != '-')) file = a;
        else return tools::badUsage("amfdump", "unknown argument '" + a + "'", kSynopsis);
    }
    if (file.empty()) return tools::badUsage("amfdump", "no file given", kSynopsis);
    // Binary mode keeps the bytes unchanged on platforms that translate line ends.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::cerr << "amfdump: cannot read " << file << "\n";
        return 2;
    }
    // The extra parentheses keep this from being read as a function declaration.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    rt::json::Value out;
    if (mode == "--envelope") {
        auto env = rt::remoting::decodeEnvelope(bytes);
        if (!env) {
            std::cerr << "amfdump: malformed envelope: " << env.error().describe() << "\n";
            return 2;
        }
        out = rt::remoting::envelopeToJson(*env);
    } else {
        auto v = mode == "--amf0" ? rt::remoting::decodeAmf0(bytes) : rt::remoting::decodeAmf3(bytes);
        if (!v) {
            std::cerr << "amfdump: malformed " << (mode == "--amf0" ? "AMF0" : "AMF3") << " input: " << v.error().describe()
                      << "\n";
            return 2;
        }
        out = rt::remoting::toJson(*v);
    }
    std::cout << rt::json::stringify(out) << "\n";
    return 0;
}
