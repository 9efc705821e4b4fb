/*
 * Moves the fields of the two records to and from wire values by name, and ties each alias to a
 * factory so that the registry can build the record. Reads hand out what is stored; writes convert
 * first, numbers to 32 bits and error texts to strings. A name that matches no field reads as a
 * default Value and makes setField return false, leaving the record unchanged.
 */
#include "services/transportService/amf/SessionRecords.hpp"

#include "runtime/data/NumberText.hpp"

namespace services::transportHTTPService::amf {

namespace {
// A number from the wire as a 32-bit integer (doubles are truncated and
// wrapped, as a typed integer field takes them).
std::int32_t toInt32(const rt::remoting::Value& v) {
    return v.isInteger() ? v.asInteger() : rt::toInt32(v.asNumber());
}
}  // namespace

rt::remoting::Value WSession::getField(const std::string& name) const {
    if (name == "tag") return tag_;
    if (name == "info") return info_;
    if (name == "userId") return userId_;
    if (name == "worldId") return worldId_;
    return {};
}

bool WSession::setField(const std::string& name, const rt::remoting::Value& value) {
    // Goes through setTag, so the tag is stored scrambled: a written 1 reads back as 2147483629.
    // Copying a tag from one record to another this way scrambles it a second time.
    if (name == "tag") setTag(toInt32(value));
    else if (name == "info") info_ = toInt32(value);
    else if (name == "userId") userId_ = toInt32(value);
    else if (name == "worldId") worldId_ = toInt32(value);
    else return false;
    return true;
}

rt::remoting::Value WError::getField(const std::string& name) const {
    if (name == "severity") return severity_;
    if (name == "message") return message_;
    return {};
}

bool WError::setField(const std::string& name, const rt::remoting::Value& value) {
    if (name == "severity") severity_ = value.asString();
    else if (name == "message") message_ = value.asString();
    else return false;
    return true;
}

void registerSessionRecords() {
    auto& registry = rt::remoting::ClassAliasRegistry::instance();
    // Named aliases with factories: never refused.
    (void)registry.registerAlias(WSession::ALIAS, [] { return std::make_shared<WSession>(); });
    (void)registry.registerAlias(WError::ALIAS, [] { return std::make_shared<WError>(); });
}

}  // namespace services::transportHTTPService::amf
