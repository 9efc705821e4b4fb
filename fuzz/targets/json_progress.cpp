// Saved progress as read back from the local database or the server: the
// lenient record reader against the definitions of a small game, then the
// record written again and read back.
#include <cstdint>
#include <string_view>

#include "subApplications/quarklab/data/AreaInfo.hpp"
#include "subApplications/quarklab/player/ProgressRecord.hpp"

namespace {
const quarklab::ProgressRecord::Definitions& definitions() {
    static const auto defs = [] {
        quarklab::ProgressRecord::Definitions d;
        for (int a = 1; a <= 2; ++a) {
            rt::json::Value area = {{"id", a}, {"levels", rt::json::Value::array()}};
            for (int l = 1; l <= 3; ++l) area["levels"].push_back({{"id", l}});
            d.push_back(std::make_shared<quarklab::AreaInfo>(area));
        }
        return d;
    }();
    return defs;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quarklab;
    auto result = ProgressRecord::read(std::string_view(reinterpret_cast<const char*>(data), size), definitions());
    if (!result.progress) return 0;
    const std::string again = ProgressRecord::write(*result.progress, 5);
    (void)ProgressRecord::read(again, definitions());
    return 0;
}
