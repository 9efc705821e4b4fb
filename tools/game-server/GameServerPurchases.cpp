/*
 * Judges a proof of purchase by the item it names. The proof's size is bounded first, then it is
 * turned into JSON, unwrapped according to the event until a sku is found, and that sku is looked
 * up in the table skus. A proof within the size limit is written to purchases before the reply is
 * built, whatever the verdict. Nothing is kept between calls except what goes into the Store.
 */
#include "tools/game-server/GameServerPurchases.hpp"

#include "tools/game-server/GameServerSdk.hpp"

#include "runtime/data/Base64.hpp"
#include "runtime/data/Json.hpp"
#include "runtime/remoting/AmfJson.hpp"
#include "tools/game-server/GameServerValues.hpp"

namespace gs {

namespace amf = rt::remoting;

namespace {

// Whether the proof, written out as JSON, would take at most `limit` bytes:
// a walk that stops as soon as it has counted past the limit, so that a
// proof repeating one node many times costs no more than a large one.
bool proofFits(const amf::Value& v, std::size_t& used, std::size_t limit, int depth = 0) {
    // `used` is a reference handed down the recursion, so the whole tree draws on one budget.
    auto count = [&](std::size_t bytes) {
        used += bytes;
        return used <= limit;
    };
    // This also ends the walk on a node that contains itself, if the budget has not ended it
    // earlier.
    if (depth > amf::kMaxAmfDepth) return false;
    // The 2 stands for the quotes. A proof that is one plain string may thus hold at most 65534
    // bytes under the limit of 65536.
    if (v.isString()) return count(v.asString().size() + 2);
    auto n = v.node();
    if (!n) return count(8);
    switch (n->kind) {
    case amf::NodeKind::Object: {
        const auto& o = static_cast<const amf::Object&>(*n);
        if (!count(o.className.size() + 16)) return false;
        // The 4 covers two quotes, the colon and a comma: a member a holding "xy" counts 1 + 4 + 2
        // + 2 = 9, the length of "a":"xy", in JSON.
        for (const auto& [name, member] : o.members)
            if (!count(name.size() + 4) || !proofFits(member, used, limit, depth + 1)) return false;
        return true;
    }
    case amf::NodeKind::Array: {
        const auto& a = static_cast<const amf::Array&>(*n);
        if (!count(24)) return false;
        for (const auto& item : a.dense)
            if (!count(1) || !proofFits(item, used, limit, depth + 1)) return false;
        for (const auto& [name, member] : a.associative)
            if (!count(name.size() + 4) || !proofFits(member, used, limit, depth + 1)) return false;
        return true;
    }
    case amf::NodeKind::Xml:
    case amf::NodeKind::XmlDocument: return count(static_cast<const amf::XmlText&>(*n).text.size() + 16);
    case amf::NodeKind::ByteArray: return count(static_cast<const amf::ByteArray&>(*n).bytes.size() * 2 + 16);
    case amf::NodeKind::Dictionary: {
        const auto& d = static_cast<const amf::Dictionary&>(*n);
        if (!count(16)) return false;
        // Dictionary keys can be whole values themselves, so both sides of an entry are walked.
        for (const auto& [key, value] : d.entries)
            if (!count(4) || !proofFits(key, used, limit, depth + 1) || !proofFits(value, used, limit, depth + 1))
                return false;
        return true;
    }
    case amf::NodeKind::Vector: {
        const auto& vec = static_cast<const amf::Vector&>(*n);
        if (!count(16)) return false;
        for (const auto& item : vec.items)
            if (!count(1) || !proofFits(item, used, limit, depth + 1)) return false;
        return true;
    }
    default: return count(32);
    }
}

// The item a JSON text (or Base64 of one) names.
std::string skuIn(const std::string& text) {
    // Text that parses but is no object, such as 123, is tried as Base64 too.
    auto json = rt::json::parse(text);
    if (!json || !json->is_object()) {
        const auto decoded = rt::base64::decode(text, rt::base64::Alphabet::UrlSafe);
        if (!decoded) return {};
        json = rt::json::parse(*decoded);
        if (!json || !json->is_object()) return {};
    }
    // The order is the precedence: {"sku": "a", "productId": "b"} names b. A member that is not a
    // string is passed over for the next.
    for (const char* key : {"productId", "product_id", "sku"})
        if (json->contains(key) && (*json)[key].is_string()) return (*json)[key].get<std::string>();
    return {};
}

std::string skuOfProof(const std::string& event, const rt::json::Value& proof) {
    if (event == "PurchaseValidate") {
        // JSON text {"signed_request": "signature.payload"}
        if (!proof.is_string()) return {};
        // The payload is what follows the first dot: for "sig.abc" the dot is at 3 and skuIn gets
        // "abc".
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
        // Text that does not parse becomes null, which the object test below turns into no item.
        object = parsed ? *parsed : rt::json::Value();
    }
    if (!object.is_object()) return {};
    // jsonData wins when both members are strings; if it names nothing, receipt is not tried.
    if (object.contains("jsonData") && object["jsonData"].is_string()) return skuIn(object["jsonData"].get<std::string>());
    if (object.contains("receipt") && object["receipt"].is_string()) return skuIn(object["receipt"].get<std::string>());
    return {};
}

}  // namespace

amf::Value validatePurchase(Store& store, const std::optional<std::string>& userId, const std::string& event,
                            const amf::Value& o) {
    const auto tooLarge = [] {
        auto d = amf::makeObject();
        d->set("message", "The proof of purchase is larger than " + std::to_string(kMaxReceiptBytes) + " bytes.");
        return sdkReply("error", amf::Value(d));
    };
    std::size_t used = 0;
    // This has to precede toJson, which builds the whole JSON, while the walk gives up at the
    // limit.
    if (!proofFits(o.member("confirmationInfo"), used, kMaxReceiptBytes)) return tooLarge();
    const rt::json::Value proof = amf::toJson(o.member("confirmationInfo"));
    const std::string receipt = proof.is_string() ? proof.get<std::string>() : rt::json::stringify(proof);
    // The walk only estimates: a quote inside a string counts as one byte there but takes two once
    // escaped, so the real text is measured again.
    if (receipt.size() > kMaxReceiptBytes) return tooLarge();
    const std::string named = skuOfProof(event, proof);
    bool sold = false;
    // No row, even because the statement failed to prepare, leaves the proof refused.
    if (!named.empty()) sold = !store.query("SELECT sku FROM skus WHERE sku = ?", {named}).empty();
    // A market that is not a whole number in range does not refuse the purchase; it is stored as
    // empty text.
    const auto market = wholeNumberIn(o.member("marketId"), INT32_MIN, INT32_MAX);
    const std::string marketText = market ? std::to_string(*market) : "";
    store.query("INSERT INTO purchases (userId, market, sku, receipt, accepted) VALUES (?, ?, ?, ?, ?)",
                {userId, marketText, named, receipt, sold ? "1" : "0"});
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
