#pragma once
// The class-alias registry of the remote-object formats: a whitelist of
// plain records. An object that arrives under a registered alias is also
// handed, member by member, to a new record's setters; an object under any
// other alias stays an anonymous-like Object that only remembers the alias
// text. Nothing is ever constructed from a name that was not registered.

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "runtime/data/Result.hpp"
#include "runtime/remoting/AmfValue.hpp"

namespace rt::remoting {

// A plain record with named fields read and written through accessors.
class Record {
public:
    virtual ~Record() = default;
    // The fields in the order they are written (the sealed members).
    virtual std::vector<std::string> fieldNames() const = 0;
    virtual Value getField(const std::string& name) const = 0;
    // False for a name the record does not have; the member is then kept
    // on the object only.
    virtual bool setField(const std::string& name, const Value& value) = 0;
};

class ClassAliasRegistry {
public:
    using Factory = std::function<std::shared_ptr<Record>()>;

    static ClassAliasRegistry& instance();

    // Registers a factory under an alias; registering an alias again
    // replaces the factory (harmless for the same type). An empty alias or
    // factory is refused.
    Result<void, Error> registerAlias(const std::string& alias, Factory factory);
    bool isRegistered(const std::string& alias) const;
    // A new record for a registered alias; null otherwise.
    std::shared_ptr<Record> create(const std::string& alias) const;
    void unregisterAlias(const std::string& alias);

private:
    mutable std::mutex mutex_;
    std::vector<std::pair<std::string, Factory>> factories_;
};

// A typed object for a record: alias, sealed fields from the record's
// getters, the record kept on the object.
std::shared_ptr<Object> objectForRecord(const std::string& alias, std::shared_ptr<Record> record);

// The record of a value, cast to T; null when the value holds no such record.
template <class T>
std::shared_ptr<T> recordOf(const Value& v) {
    auto* o = v.object();
    return o ? std::dynamic_pointer_cast<T>(o->record) : nullptr;
}

}  // namespace rt::remoting
