/*
 * Carries changes of the friends, map and style models to listeners, with one event class per
 * model. Each class hands core, service name and type to ServiceEventBase, gives it no target and
 * adds its own read-only payload, so listeners reach the model through the typed getter. clone
 * builds the same class again from the base's values and the payload; a field added to one of
 * these events must therefore go into its clone as well.
 */
#pragma once
// Events of the friends, map and style models. Sent through the model
// service, so the bus identifiers begin with "ModelService_".

#include <memory>
#include <string>

#include "serviceBase/ServiceEventBase.hpp"
#include "services/modelService/interfaces/IWorldModels.hpp"

namespace services::modelService::events {

// The event contract of friend changes; the service sends none of them.
class FriendModelEvent : public serviceBase::ServiceEventBase {
public:
    static constexpr const char* MODEL_ADD_FRIEND = "MODEL_ADD_FRIEND";
    static constexpr const char* MODEL_REMOVE_FRIEND = "MODEL_REMOVE_FRIEND";
    static constexpr const char* MODEL_CHANGE_FRIEND_STATUS = "MODEL_CHANGE_FRIEND_STATUS";
    static constexpr const char* MODEL_CHANGE_FRIEND_DND_STATUS = "MODEL_CHANGE_FRIEND_DND_STATUS";

    FriendModelEvent(core::ICore* core, std::string serviceName, std::string type,
                     std::shared_ptr<interfaces::IFriendModel> friendModel)
        : ServiceEventBase(core, std::move(serviceName), std::move(type), nullptr),
          friendModel_(std::move(friendModel)) {}
    const std::shared_ptr<interfaces::IFriendModel>& friendModel() const { return friendModel_; }
    // The copy shares the friend model and does not duplicate it; a null model is carried over
    // unchecked.
    std::unique_ptr<rt::Event> clone() const override {
        return std::make_unique<FriendModelEvent>(coreReference(), contentName(), eventIdentifier(), friendModel_);
    }

private:
    std::shared_ptr<interfaces::IFriendModel> friendModel_;
};

class MapModelEvent : public serviceBase::ServiceEventBase {
public:
    static constexpr const char* TYPE_SWITCH_ROOM = "TYPE_SWITCH_ROOM";
    // Texts for the roomType and eventSourceType arguments. The constructor stores what it is
    // given and compares it with none of them, so senders should pass these constants.
    static constexpr const char* ROOM_TYPE_MY_ROOM = "ROOM_TYPE_MY_ROOM";
    static constexpr const char* ROOM_TYPE_CLUBHOUSE = "ROOM_TYPE_CLUBHOUSE";
    static constexpr const char* ROOM_TYPE_ADVENTURE_PARK = "ROOM_TYPE_ADVENTURE_PARK";
    static constexpr const char* SOURCE_MAP = "SOURCE_MAP";
    static constexpr const char* SOURCE_ROOM = "SOURCE_ROOM";
    static constexpr const char* SOURCE_QUEST_SERVICE = "SOURCE_QUEST_SERVICE";

    // roomId and mapId are neighbouring ints, so swapping them still compiles: the room comes
    // first.
    MapModelEvent(core::ICore* core, std::string serviceName, std::string type, interfaces::IMapModel* mapModel,
                  int roomId, int mapId, std::string roomType, std::string eventSourceType)
        : ServiceEventBase(core, std::move(serviceName), std::move(type), nullptr), mapModel_(mapModel),
          roomId_(roomId), mapId_(mapId), roomType_(std::move(roomType)), eventSourceType_(std::move(eventSourceType)) {}

    interfaces::IMapModel* mapModel() const { return mapModel_; }
    int roomId() const { return roomId_; }
    int mapId() const { return mapId_; }
    const std::string& roomType() const { return roomType_; }
    const std::string& eventSourceType() const { return eventSourceType_; }
    std::unique_ptr<rt::Event> clone() const override {
        return std::make_unique<MapModelEvent>(coreReference(), contentName(), eventIdentifier(), mapModel_, roomId_,
                                               mapId_, roomType_, eventSourceType_);
    }

private:
    // Not owned, unlike the models of the other two events: the map model must outlive the event
    // and its clones.
    interfaces::IMapModel* mapModel_;
    int roomId_, mapId_;
    std::string roomType_, eventSourceType_;
};

class StyleModeEvent : public serviceBase::ServiceEventBase {
public:
    // The text differs from the constant's name, so code that matches event types must use the
    // constant and not spell out the name.
    static constexpr const char* MODEL_UPDATE_COLORS = "STYLE_MODEL_UPDATE_COLOR";
    static constexpr const char* MODEL_UPDATE_BACKDROP = "MODEL_UPDATE_BACKDROP";
    static constexpr const char* MODEL_UPDATE_CHAT_BUBBLE_STYLE = "MODEL_UPDATE_CHAT_BUBBLE_STYLE";

    StyleModeEvent(core::ICore* core, std::string serviceName, std::string type,
                   std::shared_ptr<interfaces::IStyleModel> styleModel)
        : ServiceEventBase(core, std::move(serviceName), std::move(type), nullptr), styleModel_(std::move(styleModel)) {}
    const std::shared_ptr<interfaces::IStyleModel>& styleModel() const { return styleModel_; }
    std::unique_ptr<rt::Event> clone() const override {
        return std::make_unique<StyleModeEvent>(coreReference(), contentName(), eventIdentifier(), styleModel_);
    }

private:
    // Shared ownership keeps the style model valid for a listener that holds on to the event or a
    // clone.
    std::shared_ptr<interfaces::IStyleModel> styleModel_;
};

}  // namespace services::modelService::events
