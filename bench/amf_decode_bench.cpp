// AMF3 decoding speed on a reply of about 1 MB of typical records (typed
// objects with shared traits and repeated strings). Prints
// "amf-decode mb_per_s=X".
#include <chrono>
#include <cstdio>
#include <string>

#include "runtime/remoting/Amf.hpp"

int main() {
    using namespace rt::remoting;
    auto list = makeArray();
    for (int i = 0; list->dense.size() < 21000; ++i) {
        auto row = makeObject("game.ScoreRow");
        row->dynamic = false;
        row->members = {{"userId", 100000 + i},
                        {"name", "Player " + std::to_string(i)},
                        {"score", 12345.5 + i},
                        {"level", i % 120},
                        {"area", "area_" + std::to_string(i % 12)},
                        {"friend", (i % 3) == 0},
                        {"imageId", "img/" + std::to_string(i) + ".png"}};
        row->sealedCount = row->members.size();
        list->dense.emplace_back(row);
    }
    auto reply = makeObject();
    reply->set("rows", Value(list));
    const std::string bytes = encodeAmf3(Value(reply));

    // Like an application that replaces its model with each reply: the
    // previous reply is freed once the next one is decoded.
    const int rounds = 20;
    std::size_t checksum = 0;
    Value previous = *decodeAmf3(bytes);
    const auto start = std::chrono::steady_clock::now();
    for (int r = 0; r < rounds; ++r) {
        auto v = decodeAmf3(bytes);
        if (!v) {
            std::fprintf(stderr, "decode failed: %s\n", v.error().describe().c_str());
            return 1;
        }
        checksum += static_cast<Array*>(v->member("rows").node().get())->dense.size();
        previous = std::move(v).value();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double mb = double(bytes.size()) * rounds / (1024.0 * 1024.0);
    std::printf("amf-decode mb_per_s=%.1f\n", mb / seconds);
    std::fprintf(stderr, "(%zu bytes per reply, %zu rows decoded)\n", bytes.size(), checksum);
    return 0;
}
