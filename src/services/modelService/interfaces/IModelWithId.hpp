#pragma once
// The contracts of the records the model service keeps in collections.

#include <any>
#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

namespace services::modelService::interfaces {

// A record that collections and pools hold. A pool hands a record out
// again only after resetToInitialValues(), so it keeps nothing of its
// earlier content.
class IPooledRecord {
public:
    virtual ~IPooledRecord() = default;
    // The id under which a collection maps the record; none for a record
    // without one.
    virtual std::optional<int> recordId() const = 0;
    virtual void resetToInitialValues() = 0;
};

// Records with a server id and the id of their static description.
class IModelWithId : public virtual IPooledRecord {
public:
    virtual int id() const = 0;
    // True when the static id is not -1.
    virtual bool hasStaticId() const = 0;
    virtual int staticId() const = 0;
};

// A collection contract that no collection of the service implements.
class IModelsCollection {
public:
    virtual ~IModelsCollection() = default;
    virtual int size() const = 0;
    virtual bool contains(const std::any& object) const = 0;
    virtual bool equals(const std::any& object) const = 0;
    virtual int hashCode() const = 0;
    virtual bool isEmpty() const = 0;
    virtual std::vector<std::shared_ptr<IPooledRecord>> toArray() const = 0;
};

}  // namespace services::modelService::interfaces
