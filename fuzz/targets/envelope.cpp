// Remoting envelopes (the gateway's replies and calls): decoded, each body
// shown as JSON (never larger than the input's budget), the reply targets
// parsed, and the envelope written again.
#include <cstdint>
#include <string_view>

#include "AmfBound.hpp"
#include "runtime/remoting/AmfJson.hpp"
#include "runtime/remoting/Envelope.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace rt::remoting;
    auto env = decodeEnvelope(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!env) return 0;
    // The values of one envelope share the budget of its size.
    fuzzbound::check(envelopeToJson(*env), size);
    for (const auto& m : env->messages) (void)parseReplyTarget(m.target);
    (void)decodeEnvelope(encodeEnvelope(*env));
    return 0;
}
