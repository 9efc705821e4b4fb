#include "tools/game-server/GameServerPurchases.hpp"

#include "tools/game-server/GameServerSdk.hpp"

#include "runtime/data/Base64.hpp"
#include "runtime/data/Json.hpp"
#include "runtime/remoting/AmfJson.hpp"

namespace gs {

namespace amf = rt::remoting;

namespace {

// The item a JSON text (or Base64 of one) names.
std::string skuIn(const std::string& text) {
    auto json = rt::json::parse(text);
    if (!json || !json->is_object()) {
        const auto decoded = rt::base64::decode(text, rt::base64::Alphabet::UrlSafe);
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
        return sdkReply("error", amf::Value(d));
    }
    auto d = amf::makeObject();
    d->set("sku", named);
    return sdkReply("ok", amf::Value(d));
}

}  // namespace gs
