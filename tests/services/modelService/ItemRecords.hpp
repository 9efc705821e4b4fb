#pragma once
// Owned-item records and their gateway events, as the model tests hand them
// to the pets and the dock.

#include <memory>
#include <utility>

#include "runtime/remoting/AmfValue.hpp"
#include "services/modelService/amf/Records.hpp"

namespace modeltest {

inline std::shared_ptr<services::modelService::amf::WBasicItem> item(int id, int classId, int type, int containerType,
                                                                      int container) {
    auto r = std::make_shared<services::modelService::amf::WBasicItem>();
    r->setField("id", id);
    r->setField("classId", classId);
    r->setField("itemTypeId", type);
    r->setField("containerTypeId", containerType);
    r->setField("containerId", container);
    return r;
}

// A typed object of the gateway holding the record.
inline rt::remoting::Value holding(std::shared_ptr<rt::remoting::Record> record) {
    auto object = rt::remoting::makeObject();
    object->record = std::move(record);
    return rt::remoting::Value(std::static_pointer_cast<rt::remoting::Node>(object));
}

// An item event (add, update, remove) carrying the item.
template <class E>
std::shared_ptr<rt::remoting::Record> itemEvent(std::shared_ptr<services::modelService::amf::WBasicItem> it) {
    auto e = std::make_shared<E>();
    e->setField("item", holding(it));
    return e;
}

}  // namespace modeltest
