#pragma once
// Friends, pet actions with their sequences, rooms, the world map position
// and the style choices. Friends and actions are filled from form-post
// replies and from the old host through the bridge (web only); the map and
// style models exist on both builds.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "contracts/ICore.hpp"
#include "runtime/data/Json.hpp"
#include "runtime/events/Object.hpp"
#include "serviceBase/ServiceEventBase.hpp"
#include "services/modelService/abstract/AbstractCollection.hpp"
#include "services/modelService/interfaces/IWorldModels.hpp"

namespace services::modelService {

using Dispatch = std::function<void(serviceBase::ServiceEventBase&)>;

// The old host's side of friends and actions, reached through the bridge.
struct WorldHostSeam {
    std::function<bool()> checkIfBridgeConnected;
    std::function<std::optional<rt::json::Value>(int start, int count)> getFriends;
    std::function<std::optional<rt::json::Value>(int start, int count)> getActions;
    std::function<std::optional<rt::json::Value>()> getActionsSequencies;
};

class FriendModel final : public interfaces::IFriendModel, public interfaces::IPooledRecord {
public:
    // Only the fields the host object carries are taken.
    void setDataFromObject(const rt::json::Value& host);
    // A friend element of a web reply: every field, absent ones as "".
    void setDataFromXML(const rt::json::Value& element);

    int id() const override { return id_; }
    int esId() const override { return esId_; }
    int friendGroupId() const override { return friendGroupId_; }
    std::optional<std::string> name() const override { return name_; }
    std::optional<std::string> label() const override { return label_; }
    int status() const override { return status_; }
    void setStatus(int value) override { status_ = value; }
    int dndStatus() const override { return dndStatus_; }
    void setDndStatus(int value) override { dndStatus_ = value; }
    bool hasAdventurePet() const override { return hasAdventurePet_; }

    std::optional<int> recordId() const override { return id_; }
    void resetToInitialValues() override { *this = FriendModel(); }

private:
    int id_ = -1, esId_ = -1, friendGroupId_ = -1, status_ = -1, dndStatus_ = -1;
    std::optional<std::string> name_, label_;
    bool hasAdventurePet_ = false;
};

class FriendsCollection final : public abstract::AbstractCollection,
                                public interfaces::IFriendsCollection,
                                public rt::Object {
public:
    FriendsCollection();
    void setHostSeam(WorldHostSeam seam) { host_ = std::move(seam); }

    std::shared_ptr<interfaces::IFriendModel> getItemById(int id) const override {
        return typedItemById<FriendModel>(id);
    }
    std::shared_ptr<interfaces::IFriendModel> getItemAt(int position) const override {
        return typedItemAt<FriendModel>(position);
    }
    int size() const override { return AbstractCollection::size(); }
    bool isEmpty() const override { return AbstractCollection::isEmpty(); }
    RecordList getItems(int start = 0, int count = 10) override;
    std::vector<std::shared_ptr<interfaces::IFriendModel>> getFriends(int start = 0, int count = 10) override;
    std::vector<std::shared_ptr<interfaces::IFriendModel>> getFriendsByIds(const std::vector<int>& ids) const override;
    std::vector<std::shared_ptr<interfaces::IFriendModel>> getAllItems() override;
    std::vector<std::shared_ptr<interfaces::IFriendModel>> getFriendsExcludingHosts() override;

    // The host's list of friend objects.
    void setData(const rt::json::Value& hostList, bool clear = true);
    // The friend elements of a web reply's user element.
    void setDataFromXML(const rt::json::Value& userElement, bool clear = true);

private:
    template <class Fill>
    void take(const rt::json::Value& entries, bool clear, Fill fill);
    bool bridgeConnected() const { return host_.checkIfBridgeConnected && host_.checkIfBridgeConnected(); }
    WorldHostSeam host_;
};

class ActionModel final : public interfaces::IActionModel, public interfaces::IPooledRecord {
public:
    void setDataFromObject(const rt::json::Value& host);
    int id() const override { return id_; }
    std::optional<std::string> iconUrl() const override { return iconUrl_; }
    std::optional<std::string> name() const override { return name_; }
    std::optional<std::string> label() const override { return name_; }
    std::optional<int> recordId() const override { return id_; }
    void resetToInitialValues() override { *this = ActionModel(); }

private:
    int id_ = -1;
    std::optional<std::string> iconUrl_, name_;
};

class ActionsCollection final : public abstract::AbstractCollection,
                                public interfaces::IActionsCollection,
                                public rt::Object {
public:
    ActionsCollection();
    void setHostSeam(WorldHostSeam seam) { host_ = std::move(seam); }

    const interfaces::ActionSequences& getActionSequences(int = 0) const override { return sequences_; }
    // That sequence, or none.
    std::optional<std::vector<int>> getActionSequenceByIndex(int position) const;
    std::shared_ptr<interfaces::IActionModel> getItemById(int id) const override {
        return typedItemById<ActionModel>(id);
    }
    std::shared_ptr<interfaces::IActionModel> getItemAt(int position) const override {
        return typedItemAt<ActionModel>(position);
    }
    int size() const override { return AbstractCollection::size(); }
    bool isEmpty() const override { return AbstractCollection::isEmpty(); }
    RecordList getItems(int start = 0, int count = 10) override;
    std::vector<std::shared_ptr<interfaces::IActionModel>> getActions(int start = 0, int count = 10) override;
    std::vector<std::shared_ptr<interfaces::IActionModel>> getActionsByIds(const std::vector<int>& ids) const override;

    void setData(const rt::json::Value& hostList);
    // One sequence per given sequence, holding the entries that read as
    // whole numbers.
    void setSequences(const rt::json::Value& hostSequences);

private:
    bool bridgeConnected() const { return host_.checkIfBridgeConnected && host_.checkIfBridgeConnected(); }
    WorldHostSeam host_;
    interfaces::ActionSequences sequences_;
};

// No room record exists and nothing fills the collection.
class RoomsCollection final : public abstract::AbstractCollection, public interfaces::IRoomsCollection {
public:
    std::shared_ptr<interfaces::IRoomModel> currentRoom() const override { return nullptr; }
    std::shared_ptr<interfaces::IRoomModel> getItemById(int id) const override {
        return typedItemById<interfaces::IRoomModel>(id);
    }
    std::shared_ptr<interfaces::IRoomModel> getItemAt(int position) const override {
        return typedItemAt<interfaces::IRoomModel>(position);
    }
    int size() const override { return AbstractCollection::size(); }
    bool isEmpty() const override { return AbstractCollection::isEmpty(); }
    std::vector<std::shared_ptr<interfaces::IRoomModel>> getRooms(int start = 0, int count = 10) override;
    std::vector<std::shared_ptr<interfaces::IRoomModel>> getRoomsByIds(const std::vector<int>& ids) const override;
};

// The adventure park position only.
class MapModel final : public interfaces::IMapModel, public rt::Object {
public:
    MapModel(core::ICore* core, std::string serviceName, Dispatch dispatch)
        : core_(core), serviceName_(std::move(serviceName)), dispatch_(std::move(dispatch)) {}
    void switchRoom(int roomId, int mapId, const std::string& roomType, const std::string& sourceType) override;
    int getRoomId(const std::string& roomType) const override;
    int getMapId(const std::string& roomType) const override;
    void setMapId(int mapId, const std::string& roomType) override;

private:
    core::ICore* core_;
    std::string serviceName_;
    Dispatch dispatch_;
    int roomId_ = -1, mapId_ = -1;
};

class StyleModel final : public interfaces::IStyleModel,
                         public rt::Object,
                         public std::enable_shared_from_this<StyleModel> {
public:
    StyleModel(core::ICore* core, std::string serviceName, Dispatch dispatch)
        : core_(core), serviceName_(std::move(serviceName)), dispatch_(std::move(dispatch)) {}

    int dockPanel_colorId() const override { return dockPanel_; }
    int dockItemTab_colorId() const override { return dockItemTab_; }
    int backdrop_imageId() const override { return backdrop_; }
    int chatBubble_styleId() const override { return chatBubble_; }

    // Nested (colourSettings and backdrop entries) or flat fields.
    void setDataFromObject(const rt::json::Value& source, bool nested = true);
    // Backdrop, then both dock colours together, then the chat bubble style;
    // each step takes a value that is present and differs from the held one.
    void updateOnHttpResponse(const rt::json::Value& userNode);
    // A new record with these colours and the held backdrop and bubble ids.
    void dispathPreviewEvent(int dockPanelColorId, int dockItemTabColorId);

private:
    void announce(const char* identifier, std::shared_ptr<interfaces::IStyleModel> record);

    core::ICore* core_;
    std::string serviceName_;
    Dispatch dispatch_;
    int dockPanel_ = 0, dockItemTab_ = 0, backdrop_ = -1, chatBubble_ = 0;
};

}  // namespace services::modelService
