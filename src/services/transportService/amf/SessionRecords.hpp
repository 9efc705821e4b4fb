/*
 * Holds the plain data of both records and offers it in two ways: typed accessors for C++ callers,
 * and fieldNames, getField and setField for code that knows a record only by its field names. Both
 * ways work on the same members. The tag is the exception to plain storage, since either way of
 * writing it passes through scrambleTag.
 */
#pragma once
// The session record "WSession" and the error record "WError" of the
// remote-object channel, as plain records of the class-alias registry.

#include <cstdint>
#include <string>

#include "runtime/remoting/ClassAliasRegistry.hpp"
#include "services/transportService/amf/SessionTag.hpp"
#include "services/transportService/interfaces/ITransportHTTPService.hpp"

namespace services::transportHTTPService::amf {

class WSession : public rt::remoting::Record {
public:
    static constexpr const char* ALIAS = "WSession";
    std::int32_t tag() const { return tag_; }
    // Stores the scrambled value (see SessionTag.hpp).
    void setTag(std::int32_t v) { tag_ = scrambleTag(v); }
    std::int32_t info() const { return info_; }
    void setInfo(std::int32_t v) { info_ = v; }
    std::int32_t userId() const { return userId_; }
    void setUserId(std::int32_t v) { userId_ = v; }
    std::int32_t worldId() const { return worldId_; }
    void setWorldId(std::int32_t v) { worldId_ = v; }

    // These names must match the ones compared in getField and setField; a name added only here
    // would read as a default Value and refuse writes.
    std::vector<std::string> fieldNames() const override { return {"tag", "info", "userId", "worldId"}; }
    rt::remoting::Value getField(const std::string& name) const override;
    bool setField(const std::string& name, const rt::remoting::Value& value) override;

private:
    // The starting -1 is set directly, not through setTag. scrambleTag clears the sign bit, so no
    // written tag can become negative and -1 shows that none was set.
    std::int32_t tag_ = -1, info_ = 0, userId_ = 0, worldId_ = 0;
};

class WError : public rt::remoting::Record, public IWError {
public:
    static constexpr const char* ALIAS = "WError";
    std::string severity() const override { return severity_; }
    void setSeverity(std::string s) override { severity_ = std::move(s); }
    std::string message() const override { return message_; }
    void setMessage(std::string m) override { message_ = std::move(m); }

    std::vector<std::string> fieldNames() const override { return {"severity", "message"}; }
    rt::remoting::Value getField(const std::string& name) const override;
    bool setField(const std::string& name, const rt::remoting::Value& value) override;

private:
    std::string severity_, message_;
};

// Registers both aliases (harmless when done again).
void registerSessionRecords();

}  // namespace services::transportHTTPService::amf
