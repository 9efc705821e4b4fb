// The system's own text formats: the hamster notation (strict) and the ads
// list (lenient), through their tokenizers and decoders.
#include <cstdint>
#include <string_view>

#include "serialization/Decoder.hpp"
#include "serialization/Tokenizer.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace serialization;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    {
        HampsterTokenizer t;
        (void)t.tokenize(text);
        while (t.getNextToken()) {
        }
    }
    {
        AdsTokenizer t;
        (void)t.tokenize(text);
    }
    if (auto v = HampsterDecoder::decode(text)) (void)v->dump();
    else (void)v.error().describe();
    (void)AdsDecoder::decode(text);
    return 0;
}
