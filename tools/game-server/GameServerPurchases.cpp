#include "tools/game-server/GameServerPurchases.hpp"

#include "runtime/data/Json.hpp"
#include "runtime/remoting/AmfJson.hpp"

namespace gs {

namespace amf = rt::remoting;

namespace {

amf::Value element(const std::string& id, amf::Value data) {
    auto e = amf::makeObject();
    e->set("id", id);
    e->set("data", std::move(data));
    return amf::Value(amf::makeArray({amf::Value(e)}));
}

// Base64 or Base64url, padding optional; none for other text.
std::optional<std::string> decodeBase64(const std::string& text) {
    static const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    int bits = 0, value = 0;
    for (char c : text) {
        if (c == '=') break;
        const auto at = alphabet.find(c == '-' ? '+' : c == '_' ? '/' : c);
        if (at == std::string::npos) return std::nullopt;
        value = (value << 6 | int(at)) & 0xFFFFFF;
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(char((value >> bits) & 0xFF));
        }
    }
    return out;
}

// The item a JSON text (or Base64 of one) names.
std::string skuIn(const std::string& text) {
    auto json = rt::json::parse(text);
    if (!json || !json->is_object()) {
        const auto decoded = decodeBase64(text);
        if (!decoded) return {};
        json = rt::json::parse(*decoded);
        if (!json || !json->is_object()) return {};
    }
    for (const char* key : {"productId", "product_id", "sku"})
        if (json->contains(key) && (*json)[key].is_string()) return (*json)[key].get<std::string>();
    return {};
}

std::string skuOfProof(const std::string& event, const rt::json::Value& proof) {
    if (event == "PurchaseValidate") {
        // JSON text {"signed_request": "signature.payload"}
        if (!proof.is_string()) return {};
        auto wrapped = rt::json::parse(proof.get<std::string>());
        if (!wrapped || !wrapped->is_object() || !wrapped->contains("signed_request") ||
            !(*wrapped)["signed_request"].is_string())
            return {};
        const std::string signedRequest = (*wrapped)["signed_request"].get<std::string>();
        const auto dot = signedRequest.find('.');
        return dot == std::string::npos ? std::string() : skuIn(signedRequest.substr(dot + 1));
    }
    // A device proof is an object; one sent as JSON text is read the same.
    rt::json::Value object = proof;
    if (proof.is_string()) {
        auto parsed = rt::json::parse(proof.get<std::string>());
        object = parsed ? *parsed : rt::json::Value();
    }
    if (!object.is_object()) return {};
    if (object.contains("jsonData") && object["jsonData"].is_string()) return skuIn(object["jsonData"].get<std::string>());
    if (object.contains("receipt") && object["receipt"].is_string()) return skuIn(object["receipt"].get<std::string>());
    return {};
}

}  // namespace

amf::Value validatePurchase(Store& store, const std::optional<std::string>& userId, const std::string& event,
                            const amf::Value& o) {
    const rt::json::Value proof = amf::toJson(o.member("confirmationInfo"));
    const std::string named = skuOfProof(event, proof);
    bool sold = false;
    if (!named.empty()) sold = !store.query("SELECT sku FROM skus WHERE sku = ?", {named}).empty();
    const amf::Value market = o.member("marketId");
    const std::string marketText = market.isNumber() ? std::to_string(static_cast<long long>(market.asNumber())) : "";
    store.query("INSERT INTO purchases (userId, market, sku, receipt, accepted) VALUES (?, ?, ?, ?, ?)",
                {userId, marketText, named, proof.is_string() ? proof.get<std::string>() : rt::json::stringify(proof),
                 sold ? "1" : "0"});
    if (!sold) {
        auto d = amf::makeObject();
        d->set("message", "The purchase could not be validated.");
        return element("error", amf::Value(d));
    }
    auto d = amf::makeObject();
    d->set("sku", named);
    return element("ok", amf::Value(d));
}

}  // namespace gs
