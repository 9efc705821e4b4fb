/*
 * Turns web replies and lists from the old host into friend and action records, and keeps the
 * adventure park position and the style choices. Both collections look an entry up by id, update
 * the held record or fill a new one, and add a new one only after filling, because the base class
 * indexes it by the id it has at that moment. Their getItems asks the host first when the bridge
 * is connected, then answers from the held records. The map and style models store an accepted
 * value before dispatching its event, so listeners already read the new state.
 */
#include "services/modelService/WorldModels.hpp"

#include "base/Report.hpp"
#include "services/modelService/LenientValues.hpp"
#include "services/modelService/events/WorldModelEvents.hpp"

namespace services::modelService {

using rt::json::Value;
namespace L = lenient;

namespace {

const Value* at(const Value& source, const char* key) { return L::member(source, key); }
int whole(const Value& source, const char* key) { return L::wholeNumberOr0(at(source, key)); }
// An attribute of a web element: an absent one reads as the empty text.
std::string attribute(const Value& element, const char* key) { return L::text(at(element, key)).value_or(""); }
// Wraps the text in a Value so that attributes go through the same lenient number reading as host
// fields.
int wholeOfText(const std::string& text) {
    const Value v = text;
    return L::wholeNumberOr0(&v);
}
// The first entry of a child list of a web node; null without one.
const Value* firstChild(const Value& node, const char* name) {
    // Child elements are expected as a list, even a single one: {"backdrop":[{"backdrop_DbId":5}]}
    // gives the inner object, while an empty list or a first entry that is no object gives null.
    // The result points into the node, so the node must outlive it.
    const Value* list = at(node, name);
    if (!list || !list->is_array() || list->empty() || !(*list)[0].is_object()) return nullptr;
    return &(*list)[0];
}

// A record that is not a T becomes a null entry and is not dropped, so the result keeps the length
// and positions of the input and callers have to expect nulls.
template <class T, class Records>
std::vector<std::shared_ptr<T>> typed(const Records& records) {
    std::vector<std::shared_ptr<T>> out;
    for (const auto& r : records) out.push_back(std::dynamic_pointer_cast<T>(r));
    return out;
}

}  // namespace

// ---- friends ----------------------------------------------------------

void FriendModel::setDataFromObject(const Value& host) {
    // The presence test comes first so that a partial host object keeps the held value and does
    // not reset it to 0.
    if (at(host, "id")) id_ = whole(host, "id");
    // last_seen only stands in when esId is absent: with esId 7 and last_seen 4 the result is 7,
    // with last_seen alone it is 4.
    if (at(host, "esId")) esId_ = whole(host, "esId");
    else if (at(host, "last_seen")) esId_ = whole(host, "last_seen");
    if (at(host, "friendGroupId")) friendGroupId_ = whole(host, "friendGroupId");
    if (at(host, "status")) status_ = whole(host, "status");
    if (at(host, "dndStatus")) dndStatus_ = whole(host, "dndStatus");
    if (auto name = L::text(at(host, "name"))) {
        name_ = *name;
        label_ = *name;
    }
    // Only a real boolean counts here; any other type leaves the flag as it was. The web element
    // is read differently, by comparing its text with "1".
    if (const Value* adventure = at(host, "hasAdventurePet"); adventure && adventure->is_boolean())
        hasAdventurePet_ = adventure->get<bool>();
}

// Overwrites without presence tests, so an attribute missing from the element replaces the held
// value. status_ and dndStatus_ are not read from it and stay as they are.
void FriendModel::setDataFromXML(const Value& element) {
    id_ = wholeOfText(attribute(element, "id"));
    esId_ = wholeOfText(attribute(element, "last_seen"));
    friendGroupId_ = wholeOfText(attribute(element, "friend_group_DbId"));
    name_ = attribute(element, "name");
    label_ = name_;
    hasAdventurePet_ = attribute(element, "adventure") == "1";
}

// take uses each new record as a FriendModel, so the item class has to be set before the first
// entry arrives.
FriendsCollection::FriendsCollection() { setItemClass<FriendModel>(); }

template <class Fill>
void FriendsCollection::take(const Value& entries, bool clear, Fill fill) {
    // Clearing comes before the type check, so input that is no list still empties the collection
    // when clear is set. The call is qualified because the parameter hides the method of the same
    // name.
    if (clear) AbstractCollection::clear();
    if (!entries.is_array()) return;
    for (const auto& entry : entries) {
        if (!entry.is_object()) continue;
        // A held record is updated in place, so pointers handed out earlier see the new fields. An
        // id that occurs twice in one list therefore ends as one record with the later values.
        auto held = typedItemById<FriendModel>(whole(entry, "id"));
        if (held) {
            fill(*held, entry);
            continue;
        }
        auto record = std::dynamic_pointer_cast<FriendModel>(getNewItemInstance());
        fill(*record, entry);
        addItem(record);
    }
}

void FriendsCollection::setData(const Value& hostList, bool clear) {
    take(hostList, clear, [](FriendModel& f, const Value& entry) { f.setDataFromObject(entry); });
}

void FriendsCollection::setDataFromXML(const Value& userElement, bool clear) {
    const Value* friends = at(userElement, "friend");
    // A user element without friends is passed on as an empty list, so with clear set the old
    // friends go away.
    take(friends ? *friends : Value::array(), clear, [this](FriendModel& f, const Value& entry) {
        f.setDataFromXML(entry);
        base::Report::TRACE_INFO(*this, "friend taken: id", f.id());
    });
}

abstract::AbstractCollection::RecordList FriendsCollection::getItems(int start, int count) {
    if (bridgeConnected() && host_.getFriends) {
        // Checked before setData, which would clear the collection: when the host gives no list,
        // the held friends are kept and served.
        if (auto page = host_.getFriends(start, count); page && page->is_array()) setData(*page, true);
    }
    return AbstractCollection::getItems(start, count);
}

std::vector<std::shared_ptr<interfaces::IFriendModel>> FriendsCollection::getFriends(int start, int count) {
    return typed<interfaces::IFriendModel>(getItems(start, count));
}

std::vector<std::shared_ptr<interfaces::IFriendModel>> FriendsCollection::getFriendsByIds(
    const std::vector<int>& ids) const {
    return typed<interfaces::IFriendModel>(getItemsByIds(ids));
}

std::vector<std::shared_ptr<interfaces::IFriendModel>> FriendsCollection::getAllItems() {
    // Asks the host only while nothing is held, and then for the first 10 friends; getItems asks
    // on each call while the bridge is connected.
    if (isEmpty() && bridgeConnected() && host_.getFriends) {
        if (auto page = host_.getFriends(0, 10); page && page->is_array()) setData(*page, true);
    }
    return typed<interfaces::IFriendModel>(toArray());
}

std::vector<std::shared_ptr<interfaces::IFriendModel>> FriendsCollection::getFriendsExcludingHosts() {
    std::vector<std::shared_ptr<interfaces::IFriendModel>> out;
    for (const auto& f : getAllItems())
        if (f && f->id() > 0) out.push_back(f);
    return out;
}

// ---- actions ----------------------------------------------------------

void ActionModel::setDataFromObject(const Value& host) {
    if (at(host, "id")) id_ = L::numberValueOr0(at(host, "id"));
    if (auto icon = L::text(at(host, "iconUrl"))) iconUrl_ = *icon;
    if (auto name = L::text(at(host, "name"))) name_ = *name;
}

ActionsCollection::ActionsCollection() { setItemClass<ActionModel>(); }

std::optional<std::vector<int>> ActionsCollection::getActionSequenceByIndex(int position) const {
    // An index out of range gives no value, which callers can tell apart from a sequence that
    // exists but is empty.
    if (position < 0 || position >= static_cast<int>(sequences_.size())) return std::nullopt;
    return sequences_[static_cast<std::size_t>(position)];
}

// Merges and never clears: actions missing from the new list stay, and held ones are updated in
// place.
void ActionsCollection::setData(const Value& hostList) {
    if (!hostList.is_array()) return;
    for (const auto& entry : hostList) {
        if (!entry.is_object()) continue;
        if (auto held = typedItemById<ActionModel>(L::numberValueOr0(at(entry, "id")))) {
            held->setDataFromObject(entry);
            continue;
        }
        auto record = std::dynamic_pointer_cast<ActionModel>(getNewItemInstance());
        record->setDataFromObject(entry);
        addItem(record);
    }
}

void ActionsCollection::setSequences(const Value& hostSequences) {
    if (!hostSequences.is_array()) return;
    // Built aside and moved in at the end, so the old sequences are replaced as a whole; input
    // that is no list leaves them untouched.
    interfaces::ActionSequences next;
    for (const auto& sequence : hostSequences) {
        std::vector<int> ids;
        if (sequence.is_array())
            for (const auto& entry : sequence)
                if (auto n = L::wholeNumber(&entry)) ids.push_back(static_cast<int>(*n));
        // An entry that is no list still adds an empty sequence, so positions match the host's:
        // [[3,5],null,[7]] becomes {3,5}, {}, {7}, and index 2 still finds {7}.
        next.push_back(std::move(ids));
    }
    sequences_ = std::move(next);
}

abstract::AbstractCollection::RecordList ActionsCollection::getItems(int start, int count) {
    // Actions and sequences are fetched independently, so one can be refreshed when the other call
    // is unset or gives no list. The sequence getters do not ask the host themselves and return
    // what the last call here left.
    if (bridgeConnected()) {
        if (host_.getActions)
            if (auto page = host_.getActions(start, count); page && page->is_array()) {
                setData(*page);
                base::Report::TRACE_INFO(*this, "actions taken from the host:", static_cast<int>(page->size()));
            }
        if (host_.getActionsSequencies)
            if (auto sequences = host_.getActionsSequencies(); sequences && sequences->is_array()) {
                setSequences(*sequences);
                base::Report::TRACE_INFO(*this, "action sequences taken from the host:",
                                         static_cast<int>(sequences_.size()));
            }
    }
    return AbstractCollection::getItems(start, count);
}

std::vector<std::shared_ptr<interfaces::IActionModel>> ActionsCollection::getActions(int start, int count) {
    return typed<interfaces::IActionModel>(getItems(start, count));
}

std::vector<std::shared_ptr<interfaces::IActionModel>> ActionsCollection::getActionsByIds(
    const std::vector<int>& ids) const {
    return typed<interfaces::IActionModel>(getItemsByIds(ids));
}

// ---- rooms ------------------------------------------------------------

std::vector<std::shared_ptr<interfaces::IRoomModel>> RoomsCollection::getRooms(int start, int count) {
    return typed<interfaces::IRoomModel>(getItems(start, count));
}

std::vector<std::shared_ptr<interfaces::IRoomModel>> RoomsCollection::getRoomsByIds(const std::vector<int>& ids) const {
    return typed<interfaces::IRoomModel>(getItemsByIds(ids));
}

// ---- map --------------------------------------------------------------

void MapModel::switchRoom(int roomId, int mapId, const std::string& roomType, const std::string& sourceType) {
    // Other room types leave the held position alone but are still announced below with the ids
    // given.
    if (roomType == events::MapModelEvent::ROOM_TYPE_ADVENTURE_PARK) {
        roomId_ = roomId;
        mapId_ = mapId;
    }
    events::MapModelEvent event(core_, serviceName_, events::MapModelEvent::TYPE_SWITCH_ROOM, this, roomId, mapId,
                                roomType, sourceType);
    base::Report::TRACE_INFO(*this, "MapModel send mapModelEvent", roomType, sourceType);
    // A std::exception from a listener is reported and stops here, so the caller carries on and
    // the position stored above stays.
    try {
        if (dispatch_) dispatch_(event);
    } catch (const std::exception& e) {
        base::Report::ERROR(*this, base::Report::SEV_3_ERROR(),
                            std::string("MapModel send mapModelEvent=") + event.eventIdentifier() + " " + roomType +
                                " " + sourceType + ": " + e.what());
    }
}

int MapModel::getRoomId(const std::string& roomType) const {
    return roomType == events::MapModelEvent::ROOM_TYPE_ADVENTURE_PARK ? roomId_ : -1;
}

int MapModel::getMapId(const std::string& roomType) const {
    return roomType == events::MapModelEvent::ROOM_TYPE_ADVENTURE_PARK ? mapId_ : -1;
}

// Moves the held map id without an event; use switchRoom when listeners have to know.
void MapModel::setMapId(int mapId, const std::string& roomType) {
    if (roomType == events::MapModelEvent::ROOM_TYPE_ADVENTURE_PARK) mapId_ = mapId;
}

// ---- style ------------------------------------------------------------

void StyleModel::setDataFromObject(const Value& source, bool nested) {
    // The nested form resets a missing part to 0 and does not touch chatBubble_: dock colours 3
    // and 4 without a backdrop entry give 3, 4 and backdrop 0. The flat form assigns all four
    // fields. Neither sends an event.
    if (nested) {
        const Value* colours = firstChild(source, "colourSettings");
        const Value* backdrop = firstChild(source, "backdrop");
        dockPanel_ = colours ? L::numberValueOr0(at(*colours, "dockPanel")) : 0;
        dockItemTab_ = colours ? L::numberValueOr0(at(*colours, "dockItemTab")) : 0;
        backdrop_ = backdrop ? L::numberValueOr0(at(*backdrop, "backdrop_DbId")) : 0;
        return;
    }
    dockPanel_ = L::numberValueOr0(at(source, "dockPanel"));
    dockItemTab_ = L::numberValueOr0(at(source, "dockItemTab"));
    backdrop_ = L::numberValueOr0(at(source, "backdrop_DbId"));
    chatBubble_ = L::numberValueOr0(at(source, "chatBubble_styleId"));
}

void StyleModel::announce(const char* identifier, std::shared_ptr<interfaces::IStyleModel> record) {
    events::StyleModeEvent event(core_, serviceName_, identifier, std::move(record));
    if (dispatch_) dispatch_(event);
}

void StyleModel::updateOnHttpResponse(const Value& userNode) {
    auto present = [](const Value* node, const char* key) -> std::optional<int> {
        if (!node) return std::nullopt;
        const Value* v = at(*node, key);
        // An empty text counts as absent, so it cannot overwrite a held id with 0; a "0" that is
        // really sent does count as a value.
        if (!v || !L::text(v) || L::text(v)->empty()) return std::nullopt;
        return L::numberValueOr0(v);
    };
    if (auto backdrop = present(firstChild(userNode, "backdrop"), "backdrop_DbId"); backdrop && *backdrop != backdrop_) {
        backdrop_ = *backdrop;
        // lock() gives null when no shared_ptr owns this model, so the model must be held by one
        // for listeners to receive the record.
        announce(events::StyleModeEvent::MODEL_UPDATE_BACKDROP, weak_from_this().lock());
    }
    const Value* colours = firstChild(userNode, "colourSettings");
    auto panel = present(colours, "dockPanel");
    auto tab = present(colours, "dockItemTab");
    if (panel && tab && *panel != dockPanel_ && *tab != dockItemTab_) {
        // Both colours are stored before the single event, so a listener never sees a new panel
        // with an old tab.
        dockPanel_ = *panel;
        dockItemTab_ = *tab;
        announce(events::StyleModeEvent::MODEL_UPDATE_COLORS, weak_from_this().lock());
    }
    // The chat bubble style is compared with its own held value.
    if (auto bubble = present(&userNode, "chatBubble_styleId"); bubble && *bubble != chatBubble_) {
        chatBubble_ = *bubble;
        announce(events::StyleModeEvent::MODEL_UPDATE_CHAT_BUBBLE_STYLE, weak_from_this().lock());
    }
}

void StyleModel::dispathPreviewEvent(int dockPanelColorId, int dockItemTabColorId) {
    // The preview gets no dispatch function and the held colours stay as they are, so listeners
    // must read the colours from the event's record and not from this model.
    auto preview = std::make_shared<StyleModel>(core_, serviceName_, nullptr);
    preview->setDataFromObject(Value{{"dockPanel", dockPanelColorId},
                                     {"dockItemTab", dockItemTabColorId},
                                     {"backdrop_DbId", backdrop_},
                                     {"chatBubble_styleId", chatBubble_}},
                               false);
    announce(events::StyleModeEvent::MODEL_UPDATE_COLORS, preview);
}

}  // namespace services::modelService
