/*
 * Backs every record with one table of named, typed fields. The constructors lay down names, kinds
 * and initial values, setField converts an arriving value to the kind of its slot, and the typed
 * accessors read slots back through getField. Because conversion happens on the way in, the
 * accessors need only a light check on the way out. The last part ties the record types to their
 * aliases in the shared registry, each with a factory that makes a fresh record.
 */
#include "services/modelService/amf/Records.hpp"

#include <cmath>

#include "runtime/data/NumberText.hpp"
#include "runtime/remoting/AmfJson.hpp"
#include "services/transportService/amf/SessionRecords.hpp"

namespace services::modelService::amf {

namespace {

using rt::remoting::Value;

// Never refuses a value: input that does not fit the kind becomes that kind's default, such as 0
// or false, so one odd field does not stop the rest of a record from being filled.
Value coerce(FieldRecord::Kind kind, const Value& v) {
    switch (kind) {
    case FieldRecord::Kind::Int:
        if (v.isInteger()) return v;
        if (v.isBool()) return Value(v.asBool() ? 1 : 0);
        // A text that is not a number as a whole is 0.
        return Value(rt::toInt32(rt::remoting::readNumber(v).value_or(0)));
    case FieldRecord::Kind::Text:
        // Missing and null text are both stored as null, which textField later reads as an empty
        // string.
        if (v.isUndefined() || v.isNull()) return Value(nullptr);
        return Value(v.asString());
    case FieldRecord::Kind::Bool:
        if (v.isBool()) return v;
        // Not-a-number differs from 0 and would count as true without its own test: 2 gives true,
        // 0 and not-a-number give false.
        if (v.isNumber()) return Value(v.asNumber() != 0 && !std::isnan(v.asNumber()));
        // Text counts by being non-empty, not by what it says, so "0" gives true.
        if (v.isString()) return Value(!v.asString().empty());
        return Value(false);
    case FieldRecord::Kind::Record:
        // Stored as it came; the wanted record type is asked for only on reading, in recordField.
        return v;
    }
    return v;
}

}  // namespace

std::vector<std::string> FieldRecord::fieldNames() const {
    std::vector<std::string> out;
    for (const auto& f : fields_) out.push_back(f.name);
    return out;
}

// An unknown name gives a default Value instead of an error, which intField turns into 0 and
// textField into an empty string.
Value FieldRecord::getField(const std::string& name) const {
    for (const auto& f : fields_)
        if (f.name == name) return f.value;
    return {};
}

// The table never grows here: an unknown name changes nothing and gives false. True means only
// that the slot exists, even where the value was replaced by a default.
bool FieldRecord::setField(const std::string& name, const Value& value) {
    for (auto& f : fields_) {
        if (f.name != name) continue;
        f.value = coerce(f.kind, value);
        return true;
    }
    return false;
}

std::int32_t FieldRecord::intField(const std::string& name) const {
    Value v = getField(name);
    return v.isInteger() ? v.asInteger() : 0;
}

std::string FieldRecord::textField(const std::string& name) const {
    Value v = getField(name);
    return v.isString() ? v.asString() : std::string();
}

bool FieldRecord::boolField(const std::string& name) const { return getField(name).asBool(); }

namespace {
using Kind = FieldRecord::Kind;
// The four shared fields come first, so fieldNames lists them ahead of those a derived item adds.
std::vector<FieldRecord::Field> itemFields(std::vector<FieldRecord::Field> more) {
    std::vector<FieldRecord::Field> f = {
        {"id", Kind::Int, 0}, {"classId", Kind::Int, 0}, {"itemTypeId", Kind::Int, 0}, {"sku", Kind::Text, nullptr}};
    for (auto& m : more) f.push_back(std::move(m));
    return f;
}
}  // namespace

WItem::WItem(std::vector<Field> more) : FieldRecord(itemFields(std::move(more))) {}
WBasicItem::WBasicItem() : WItem({{"containerTypeId", Kind::Int, 0}, {"containerId", Kind::Int, 0}}) {}
WInventoryItem::WInventoryItem() : WItem({{"quantity", Kind::Int, 0}}) {}

WUser::WUser()
    : FieldRecord({{"id", Kind::Int, 0},
                   {"worldId", Kind::Int, 0},
                   {"name", Kind::Text, nullptr},
                   {"money", Kind::Int, 0},
                   {"tier", Kind::Int, 0},
                   {"estorePoints", Kind::Int, 0}}) {}

WPet::WPet()
    : FieldRecord({{"userId", Kind::Int, 0},   {"id", Kind::Int, 0},         {"classId", Kind::Int, 0},
                   {"name", Kind::Text, nullptr}, {"active", Kind::Bool, false}, {"health", Kind::Int, 0},
                   {"happiness", Kind::Int, 0}, {"hunger", Kind::Int, 0},     {"backpack", Kind::Int, 0},
                   {"skeletonId", Kind::Int, 0}, {"illness", Kind::Int, 0},    {"roomId", Kind::Int, 0},
                   {"location", Kind::Int, 0}}) {}

WConfig::WConfig() : FieldRecord({{"idleTime", Kind::Int, DEFAULT_IDLE_TIME}}) {}

WBasicItemEvent::WBasicItemEvent() : FieldRecord({{"action", Kind::Text, nullptr}, {"item", Kind::Record, nullptr}}) {}

WPetUpdateEvent::WPetUpdateEvent() : FieldRecord({{"action", Kind::Text, nullptr}, {"pet", Kind::Record, nullptr}}) {}

// Kept by hand beside registerRecordAliases: a new record type has to be entered in both, or the
// list and the registry disagree.
std::vector<std::string> recordAliases() {
    return {WUser::ALIAS,
            WPet::ALIAS,
            WBasicItem::ALIAS,
            transportHTTPService::amf::WError::ALIAS,
            WBasicItemUpdateEvent::ALIAS,
            WBasicItemRemoveEvent::ALIAS,
            WBasicItemAddEvent::ALIAS,
            WPetUpdateEvent::ALIAS,
            WItem::ALIAS,
            WInventoryItem::ALIAS,
            WConfig::ALIAS};
}

// A second run replaces the factories with equal ones, except for the error record, which is
// registered only while its alias is free.
void registerRecordAliases() {
    auto& r = rt::remoting::ClassAliasRegistry::instance();
    // Named aliases with factories: never refused.
    (void)r.registerAlias(WUser::ALIAS, [] { return std::make_shared<WUser>(); });
    (void)r.registerAlias(WPet::ALIAS, [] { return std::make_shared<WPet>(); });
    (void)r.registerAlias(WBasicItem::ALIAS, [] { return std::make_shared<WBasicItem>(); });
    // The transport registers its error record itself; the factory it
    // installed is kept, so that its replies keep reading their errors.
    if (!r.isRegistered(transportHTTPService::amf::WError::ALIAS))
        (void)r.registerAlias(transportHTTPService::amf::WError::ALIAS,
                              [] { return std::make_shared<transportHTTPService::amf::WError>(); });
    (void)r.registerAlias(WBasicItemUpdateEvent::ALIAS, [] { return std::make_shared<WBasicItemUpdateEvent>(); });
    (void)r.registerAlias(WBasicItemRemoveEvent::ALIAS, [] { return std::make_shared<WBasicItemRemoveEvent>(); });
    (void)r.registerAlias(WBasicItemAddEvent::ALIAS, [] { return std::make_shared<WBasicItemAddEvent>(); });
    (void)r.registerAlias(WPetUpdateEvent::ALIAS, [] { return std::make_shared<WPetUpdateEvent>(); });
    (void)r.registerAlias(WItem::ALIAS, [] { return std::make_shared<WItem>(); });
    (void)r.registerAlias(WInventoryItem::ALIAS, [] { return std::make_shared<WInventoryItem>(); });
    (void)r.registerAlias(WConfig::ALIAS, [] { return std::make_shared<WConfig>(); });
}

}  // namespace services::modelService::amf
