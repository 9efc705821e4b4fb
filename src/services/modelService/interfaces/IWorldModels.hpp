/*
 * Declares the contracts through which callers read friends, actions, rooms, map positions and
 * style ids. Friends, actions and rooms follow one pattern: a collection hands out shared records
 * by id, by position, as a page of start and count, or for a list of ids. The paging calls are not
 * const, so an implementation may fetch or refresh its content while it answers. The map model is
 * keyed by room type instead, and the style model only gives ids.
 */
#pragma once
// The smaller models of the player's world: friends, pet actions with
// their sequences, rooms, the position on the world map and the user's
// style choices. Friends, actions and rooms exist only on the web.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "services/modelService/interfaces/IModelWithId.hpp"

namespace services::modelService::interfaces {

class IFriendModel {
public:
    virtual ~IFriendModel() = default;
    // Not limited to positive values: of the ids 7, 0 and -2, getFriendsExcludingHosts keeps only
    // 7.
    virtual int id() const = 0;
    virtual int esId() const = 0;
    virtual int friendGroupId() const = 0;
    virtual std::optional<std::string> name() const = 0;
    virtual std::optional<std::string> label() const = 0;
    virtual int status() const = 0;
    // Status and dndStatus are the two values of a friend that can be changed through this
    // contract; the others can only be read.
    virtual void setStatus(int value) = 0;
    virtual int dndStatus() const = 0;
    virtual void setDndStatus(int value) = 0;
    virtual bool hasAdventurePet() const = 0;
};

class IFriendsCollection {
public:
    virtual ~IFriendsCollection() = default;
    // The record is shared with the caller, so a status set on it is seen by each other holder of
    // the same record.
    virtual std::shared_ptr<IFriendModel> getItemById(int id) const = 0;
    virtual std::shared_ptr<IFriendModel> getItemAt(int position) const = 0;
    virtual int size() const = 0;
    virtual bool isEmpty() const = 0;
    // Refreshes from the old host while its bridge is connected.
    virtual std::vector<std::shared_ptr<IFriendModel>> getFriends(int start = 0, int count = 10) = 0;
    // Const, unlike getFriends and getAllItems, which may change the collection while they answer.
    virtual std::vector<std::shared_ptr<IFriendModel>> getFriendsByIds(const std::vector<int>& ids) const = 0;
    virtual std::vector<std::shared_ptr<IFriendModel>> getAllItems() = 0;
    // The friends of getAllItems whose id is greater than 0.
    virtual std::vector<std::shared_ptr<IFriendModel>> getFriendsExcludingHosts() = 0;
};

class IActionModel {
public:
    virtual ~IActionModel() = default;
    virtual int id() const = 0;
    // Icon, name and label may each be missing on their own, so test the one you need before
    // reading it.
    virtual std::optional<std::string> iconUrl() const = 0;
    virtual std::optional<std::string> name() const = 0;
    virtual std::optional<std::string> label() const = 0;
};

using ActionSequences = std::vector<std::vector<int>>;

class IActionsCollection {
public:
    virtual ~IActionsCollection() = default;
    // The held sequences themselves; the argument is not used.
    virtual const ActionSequences& getActionSequences(int unused = 0) const = 0;
    virtual std::shared_ptr<IActionModel> getItemById(int id) const = 0;
    virtual std::shared_ptr<IActionModel> getItemAt(int position) const = 0;
    virtual int size() const = 0;
    virtual bool isEmpty() const = 0;
    // Without arguments this asks for start 0 and count 10, not for the whole collection; compare
    // with size() to see whether more remain. Default arguments are taken from the type the call
    // is made through, so different defaults in an override have no effect on calls through this
    // contract.
    virtual std::vector<std::shared_ptr<IActionModel>> getActions(int start = 0, int count = 10) = 0;
    virtual std::vector<std::shared_ptr<IActionModel>> getActionsByIds(const std::vector<int>& ids) const = 0;
};

// The room record contract; no record of the service implements it.
class IRoomModel {
public:
    virtual ~IRoomModel() = default;
    virtual int id() const = 0;
    virtual std::string name() const = 0;
    virtual int type() const = 0;
    virtual int user() const = 0;
    virtual int petId() const = 0;
    virtual int north() const = 0;
    virtual int south() const = 0;
    virtual int west() const = 0;
    virtual int east() const = 0;
    virtual int floor() const = 0;
    virtual int wallpaper() const = 0;
};

class IRoomsCollection {
public:
    virtual ~IRoomsCollection() = default;
    virtual std::shared_ptr<IRoomModel> currentRoom() const = 0;
    virtual std::shared_ptr<IRoomModel> getItemById(int id) const = 0;
    virtual std::shared_ptr<IRoomModel> getItemAt(int position) const = 0;
    virtual int size() const = 0;
    virtual bool isEmpty() const = 0;
    // The next page after the default one is getRooms(10, 10): start counts records, not pages.
    virtual std::vector<std::shared_ptr<IRoomModel>> getRooms(int start = 0, int count = 10) = 0;
    virtual std::vector<std::shared_ptr<IRoomModel>> getRoomsByIds(const std::vector<int>& ids) const = 0;
};

class IMapModel {
public:
    virtual ~IMapModel() = default;
    // The two ids and the two texts stand side by side with equal types, so swapped arguments
    // compile without a warning; keep the order room, map, room type, source type.
    virtual void switchRoom(int roomId, int mapId, const std::string& roomType, const std::string& sourceType) = 0;
    virtual int getRoomId(const std::string& roomType) const = 0;
    virtual int getMapId(const std::string& roomType) const = 0;
    // The id comes first and the room type second. This sets a map id alone, while a room id can
    // be changed only through switchRoom, which takes both ids together.
    virtual void setMapId(int mapId, const std::string& roomType) = 0;
};

class IStyleModel {
public:
    virtual ~IStyleModel() = default;
    // An id, not a colour value; the caller has to resolve it, as with the other style ids.
    virtual int dockPanel_colorId() const = 0;
    virtual int dockItemTab_colorId() const = 0;
    virtual int backdrop_imageId() const = 0;
    virtual int chatBubble_styleId() const = 0;
};

// A clothing record contract that nothing in the service implements.
class IClothingModel {
public:
    virtual ~IClothingModel() = default;
    virtual int id() const = 0;
    virtual int staticId() const = 0;
    virtual int typeId() const = 0;
    virtual std::string url() const = 0;
    virtual std::string iconUrl() const = 0;
};

}  // namespace services::modelService::interfaces
