#pragma once
// The remote-object records of the pet world, registered under their
// alias names so that the gateway's typed objects arrive as these records.
// Each record is a table of typed fields matched by name; integers are
// 32-bit signed, a number arriving as text or real is read as a 32-bit
// integer, and a field the server leaves out keeps its initial value.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/events/Object.hpp"
#include "runtime/remoting/ClassAliasRegistry.hpp"

namespace services::modelService::amf {

class FieldRecord : public rt::remoting::Record, public rt::Object {
public:
    enum class Kind { Int, Text, Bool, Record };
    struct Field {
        std::string name;
        Kind kind;
        rt::remoting::Value value;
    };

    std::vector<std::string> fieldNames() const override;
    rt::remoting::Value getField(const std::string& name) const override;
    bool setField(const std::string& name, const rt::remoting::Value& value) override;

protected:
    explicit FieldRecord(std::vector<Field> fields) : fields_(std::move(fields)) {}
    std::int32_t intField(const std::string& name) const;
    std::string textField(const std::string& name) const;
    bool boolField(const std::string& name) const;
    template <class T>
    std::shared_ptr<T> recordField(const std::string& name) const {
        return rt::remoting::recordOf<T>(getField(name));
    }

private:
    std::vector<Field> fields_;
};

class WItem : public FieldRecord {
public:
    static constexpr const char* ALIAS = "WItem";
    WItem() : WItem(std::vector<Field>{}) {}
    std::int32_t id() const { return intField("id"); }
    std::int32_t classId() const { return intField("classId"); }
    std::int32_t itemTypeId() const { return intField("itemTypeId"); }
    std::string sku() const { return textField("sku"); }

protected:
    explicit WItem(std::vector<Field> more);
};

class WBasicItem : public WItem {
public:
    static constexpr const char* ALIAS = "WBasicItem";
    static constexpr int CONTAINER_TYPE_VIEW = 1;
    static constexpr int CONTAINER_TYPE_ROOM = 2;
    static constexpr int CONTAINER_TYPE_ITEM = 3;
    WBasicItem();
    std::int32_t containerTypeId() const { return intField("containerTypeId"); }
    std::int32_t containerId() const { return intField("containerId"); }
};

class WInventoryItem : public WItem {
public:
    static constexpr const char* ALIAS = "WInventoryItem";
    WInventoryItem();
    std::int32_t quantity() const { return intField("quantity"); }
};

class WUser : public FieldRecord {
public:
    static constexpr const char* ALIAS = "WUser";
    WUser();
    std::int32_t id() const { return intField("id"); }
    std::int32_t worldId() const { return intField("worldId"); }
    std::string name() const { return textField("name"); }
    std::int32_t money() const { return intField("money"); }
    std::int32_t tier() const { return intField("tier"); }
    std::int32_t estorePoints() const { return intField("estorePoints"); }
};

class WPet : public FieldRecord {
public:
    static constexpr const char* ALIAS = "WPet";
    WPet();
    std::int32_t userId() const { return intField("userId"); }
    std::int32_t id() const { return intField("id"); }
    std::int32_t classId() const { return intField("classId"); }
    std::string name() const { return textField("name"); }
    bool active() const { return boolField("active"); }
    std::int32_t health() const { return intField("health"); }
    std::int32_t happiness() const { return intField("happiness"); }
    std::int32_t hunger() const { return intField("hunger"); }
    std::int32_t backpack() const { return intField("backpack"); }
    std::int32_t skeletonId() const { return intField("skeletonId"); }
    std::int32_t illness() const { return intField("illness"); }
    std::int32_t roomId() const { return intField("roomId"); }
    std::int32_t location() const { return intField("location"); }
};

class WConfig : public FieldRecord {
public:
    static constexpr const char* ALIAS = "WConfig";
    static constexpr int DEFAULT_IDLE_TIME = 360;
    WConfig();
    std::int32_t idleTime() const { return intField("idleTime"); }
};

// The base of the three item events; it has no alias of its own.
class WBasicItemEvent : public FieldRecord {
public:
    WBasicItemEvent();
    std::string action() const { return textField("action"); }
    std::shared_ptr<WBasicItem> item() const { return recordField<WBasicItem>("item"); }
};

class WBasicItemUpdateEvent : public WBasicItemEvent {
public:
    static constexpr const char* ALIAS = "WBasicItemUpdateEvent";
    static constexpr const char* UPDATE = "BasicItem.update";
};

class WBasicItemAddEvent : public WBasicItemEvent {
public:
    static constexpr const char* ALIAS = "WBasicItemAddEvent";
    static constexpr const char* ADD = "BasicItem.add";
};

class WBasicItemRemoveEvent : public WBasicItemEvent {
public:
    static constexpr const char* ALIAS = "WBasicItemRemoveEvent";
    static constexpr const char* REMOVE = "BasicItem.remove";
};

class WPetUpdateEvent : public FieldRecord {
public:
    static constexpr const char* ALIAS = "WPetUpdateEvent";
    static constexpr const char* UPDATE = "Pet.update";
    WPetUpdateEvent();
    std::string action() const { return textField("action"); }
    std::shared_ptr<WPet> pet() const { return recordField<WPet>("pet"); }
};

// The aliases the model service registers, in registration order.
std::vector<std::string> recordAliases();
// Registers every alias with its record type (harmless when done again);
// "WError" names the transport's error record.
void registerRecordAliases();

}  // namespace services::modelService::amf
