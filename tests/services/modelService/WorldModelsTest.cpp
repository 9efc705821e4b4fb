// Friends, actions with their sequences, rooms, the map and the style
// models, with their events sent through the service.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ModelServiceRig.hpp"
#include "services/modelService/events/WorldModelEvents.hpp"

using namespace modeltest;
using ms::events::MapModelEvent;
using ms::events::StyleModeEvent;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Builds a user whose friends vary only by id: 5 becomes the text "5" with the name "f5".
Value userWithFriends(std::vector<int> ids) {
    Value list = Value::array();
    for (int id : ids) list.push_back(Value{{"id", std::to_string(id)}, {"name", "f" + std::to_string(id)}});
    return Value{{"id", "1"}, {"friend", list}};
}

// Runs each test on a started service with a bridge that is not connected at first. The events of
// the start are dropped, and tests that read from the host set the connection themselves.
class WorldModels : public ModelRig {
protected:
    void SetUp() override {
        ModelRig::SetUp();
        start(false, true);
        take();
    }
};

}  // namespace

TEST_F(WorldModels, FriendsFromRepliesAndFromTheHost) {
    auto friends = service->friendsCollection();
    friends->setDataFromXML(userWithFriends({5, 7}));
    auto held7 = friends->getItemById(7);
    // Cleared first: exactly 7 and 9, both new records.
    friends->setDataFromXML(userWithFriends({7, 9}), true);
    // The fill above passes true, which empties the collection first; that is why friend 5 is
    // gone.
    EXPECT_EQ(friends->size(), 2);
    EXPECT_FALSE(friends->getItemById(5));
    // Not cleared: 5 stays and 7 is the held record filled again.
    friends->setDataFromXML(userWithFriends({5}), true);
    // From here held7 holds the record of friend 5. The pointer comparison below shows that a fill
    // without clearing keeps that very object, so callers may hold on to it.
    held7 = friends->getItemById(5);
    friends->setDataFromXML(userWithFriends({7}), false);
    EXPECT_EQ(friends->getItemById(5), held7);
    EXPECT_EQ(friends->size(), 2);

    // Host objects: only present fields; esId from last_seen without esId.
    friends->setData(Value::array({Value{{"id", 3}, {"last_seen", "44"}, {"name", "Cy"}, {"hasAdventurePet", true}},
                                   Value{{"id", 0}, {"name", "Host"}}, Value{{"id", -2}}}));
    auto cy = friends->getItemById(3);
    EXPECT_EQ(cy->esId(), 44);
    EXPECT_EQ(cy->label(), "Cy");
    EXPECT_TRUE(cy->hasAdventurePet());
    // Filled without clearing, so cy still points to the record in the collection. An explicit
    // esId of 8 replaces the 44 that came from last_seen.
    friends->setData(Value::array({Value{{"id", 3}, {"esId", 8}}}), false);
    EXPECT_EQ(cy->esId(), 8);
    EXPECT_EQ(cy->name(), "Cy") << "no name: name and label stay";
    std::vector<int> kept;
    for (const auto& f : friends->getFriendsExcludingHosts()) kept.push_back(f->id());
    // Ids 0 and -2 are left out as hosts. Friends 5 and 7 are gone as well, which shows that
    // setData clears when its second argument is omitted.
    EXPECT_THAT(kept, ElementsAre(3));

    // While the bridge is connected a page read takes the host's page.
    bridge->isConnected = true;
    bridge->answers["modelTasks::getFriends"] = Value::array({Value{{"id", 11}}});
    EXPECT_EQ(friends->getFriends(0, 10).size(), 1u);
    // The host's page replaces what was held, so friend 11 now stands at index 0.
    EXPECT_EQ(friends->getItemAt(0)->id(), 11);
}

TEST_F(WorldModels, ActionsAndTheirSequencesFromTheHost) {
    auto actions = service->actionsCollection();
    bridge->isConnected = true;
    bridge->answers["modelTasks::getActions"] =
        Value::array({Value{{"id", 4}, {"name", "jump"}, {"iconUrl", "a.png"}}, Value{{"id", "6"}}});
    // An unreadable entry is dropped from its sequence, but a sequence that is empty is kept, so
    // the indexes match the host's list.
    bridge->answers["modelTasks::getActionsSequencies"] = Value::array({Value::array({"3", "x", 5}), Value::array()});
    actions->getActions();
    actions->getActions();
    EXPECT_EQ(actions->size(), 2) << "the same answer twice keeps each action once";
    EXPECT_EQ(actions->getItemById(4)->iconUrl(), "a.png");
    EXPECT_EQ(actions->getItemById(4)->label(), "jump");
    EXPECT_THAT(actions->getActionSequences(), ElementsAre(ElementsAre(3, 5), IsEmpty()));
    EXPECT_THAT(*actions->getActionSequenceByIndex(0), ElementsAre(3, 5));
    // Two sequences are held, so index 2 is past the end and gives no value instead of failing.
    EXPECT_FALSE(actions->getActionSequenceByIndex(2));
    // A host that answers nothing leaves them as they were.
    bridge->answers.clear();
    // With no answer scripted the read keeps the two actions; a missing answer is not treated as
    // an empty list.
    actions->getActions();
    EXPECT_EQ(actions->size(), 2);
    auto rooms = service->getRoomsCollection();
    EXPECT_EQ(rooms->size(), 0);
    EXPECT_EQ(rooms->currentRoom(), nullptr);
}

TEST_F(WorldModels, TheMapKeepsTheAdventureParkOnly) {
    auto map = service->mapModel();
    std::vector<std::string> seen;
    // The listener refers to locals of this test, so no such event may be sent after the test body
    // has ended.
    service->addEventListener(MapModelEvent::TYPE_SWITCH_ROOM, rt::Callback::fromFunction([&](rt::Event& e) {
        auto& ev = dynamic_cast<MapModelEvent&>(e);
        seen.push_back(ev.roomType() + " " + std::to_string(ev.roomId()) + " " + std::to_string(ev.mapId()) + " " +
                       ev.eventSourceType());
        EXPECT_EQ(ev.mapModel(), map.get());
    }));
    map->switchRoom(3, 4, MapModelEvent::ROOM_TYPE_ADVENTURE_PARK, MapModelEvent::SOURCE_MAP);
    // The switch to another room type is announced with its ids 8 and 9, but it leaves the
    // adventure park's 3 and 4 as they were.
    map->switchRoom(8, 9, MapModelEvent::ROOM_TYPE_MY_ROOM, MapModelEvent::SOURCE_ROOM);
    EXPECT_THAT(seen, ElementsAre("ROOM_TYPE_ADVENTURE_PARK 3 4 SOURCE_MAP", "ROOM_TYPE_MY_ROOM 8 9 SOURCE_ROOM"));
    EXPECT_EQ(map->getRoomId(MapModelEvent::ROOM_TYPE_ADVENTURE_PARK), 3);
    EXPECT_EQ(map->getMapId(MapModelEvent::ROOM_TYPE_ADVENTURE_PARK), 4);
    // -1 means that no room is kept for this type.
    EXPECT_EQ(map->getRoomId(MapModelEvent::ROOM_TYPE_CLUBHOUSE), -1);
    map->setMapId(12, MapModelEvent::ROOM_TYPE_CLUBHOUSE);
    map->setMapId(13, MapModelEvent::ROOM_TYPE_ADVENTURE_PARK);
    EXPECT_EQ(map->getMapId(MapModelEvent::ROOM_TYPE_ADVENTURE_PARK), 13);
    // Just the two switches are announced; the two setMapId calls send nothing.
    EXPECT_THAT(take(), ElementsAre("TYPE_SWITCH_ROOM", "TYPE_SWITCH_ROOM"));
}

TEST_F(WorldModels, StyleUpdatesEachStepOnItsOwnValue) {
    auto style = service->styleModel();
    std::vector<int> previews;
    service->addEventListener(StyleModeEvent::MODEL_UPDATE_COLORS, rt::Callback::fromFunction([&](rt::Event& e) {
        auto& ev = dynamic_cast<StyleModeEvent&>(e);
        previews.push_back(ev.styleModel()->dockPanel_colorId());
    }));
    // A null argument leaves its attribute out. The tab is read only together with the panel, so
    // it may be null only when the panel is.
    auto node = [](const char* panel, const char* tab, const char* backdrop, const char* bubble) {
        Value user{{"id", "1"}};
        if (bubble) user["chatBubble_styleId"] = bubble;
        if (backdrop) user["backdrop"] = Value::array({Value{{"backdrop_DbId", backdrop}}});
        if (panel) user["colourSettings"] = Value::array({Value{{"dockPanel", panel}, {"dockItemTab", tab}}});
        return user;
    };
    style->updateOnHttpResponse(node("2", "3", "9", "4"));
    EXPECT_EQ(style->backdrop_imageId(), 9);
    EXPECT_EQ(style->dockPanel_colorId(), 2);
    EXPECT_EQ(style->dockItemTab_colorId(), 3);
    EXPECT_EQ(style->chatBubble_styleId(), 4);
    // Three separate comparisons give three events, in the order backdrop, colours, bubble style.
    EXPECT_THAT(take(), ElementsAre("MODEL_UPDATE_BACKDROP", "STYLE_MODEL_UPDATE_COLOR", "MODEL_UPDATE_CHAT_BUBBLE_STYLE"));
    // Only the panel changed: nothing. The bubble style equal to the held
    // one (though not to the backdrop): nothing.
    style->updateOnHttpResponse(node("5", "3", "9", "4"));
    // The update above brings panel 5 with the held tab 3. The tab decides whether the colours are
    // taken, so the panel stays 2.
    EXPECT_EQ(style->dockPanel_colorId(), 2);
    EXPECT_THAT(take(), IsEmpty());
    style->updateOnHttpResponse(node(nullptr, nullptr, nullptr, "9"));
    // The new style 9 equals the held backdrop id but not the held bubble style of 4. It is taken,
    // which shows that each value is compared with its own field.
    EXPECT_EQ(style->chatBubble_styleId(), 9);
    EXPECT_THAT(take(), ElementsAre("MODEL_UPDATE_CHAT_BUBBLE_STYLE"));
    // A preview sends a new record; the held one keeps its colours.
    previews.clear();
    // The list is emptied first because the listener stays registered and may have recorded the
    // earlier updates.
    style->dispathPreviewEvent(7, 8);
    EXPECT_THAT(previews, ElementsAre(7));
    EXPECT_EQ(style->dockPanel_colorId(), 2);
    // Fills: nested and flat.
    style->setDataFromObject(node("11", "12", "13", nullptr));
    EXPECT_EQ(style->dockItemTab_colorId(), 12);
    EXPECT_EQ(style->backdrop_imageId(), 13);
    // Passing false reads the flat form, where the ids stand directly on the object as texts or
    // numbers. Here "3x" gives 0, unlike fills that keep the leading digits.
    style->setDataFromObject(Value{{"dockPanel", "1"}, {"dockItemTab", 2}, {"backdrop_DbId", "3x"}, {"chatBubble_styleId", 4}},
                             false);
    EXPECT_EQ(style->backdrop_imageId(), 0) << "number values: 3x is not a number";
    EXPECT_EQ(style->chatBubble_styleId(), 4);
}
