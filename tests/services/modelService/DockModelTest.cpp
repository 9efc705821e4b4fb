// The dock: item records filled leniently, grouping by static item, the
// add and remove batches with their announcements through the service,
// device events, web item groups, category counts and order, pooled
// records starting fresh, and the full item request.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

#include "ItemRecords.hpp"
#include "StaticDataFake.hpp"
#include "services/deviceDataService/FoundationTestRig.hpp"
#include "services/modelService/DockModel.hpp"
#include "services/modelService/ModelService.hpp"
#include "services/modelService/ServiceUtilityAccessor.hpp"
#include "services/modelService/events/DockModelEvent.hpp"

namespace ms = services::modelService;
using modeltest::holding;

// An owned item, in the dock unless placed elsewhere.
static std::shared_ptr<ms::amf::WBasicItem> item(int id, int classId, int type, int containerType = 1, int container = 15) {
    // The defaults, container type 1 and container 15, place an item in the dock. Tests pass 3 and
    // another number to put it in a container outside.
    return modeltest::item(id, classId, type, containerType, container);
}
template <class E>
static std::shared_ptr<rt::remoting::Record> event(std::shared_ptr<ms::amf::WBasicItem> it) {
    return modeltest::itemEvent<E>(std::move(it));
}
namespace sd = services::staticDataService::interfaces;
using ms::DockItemModel;
using ms::DockItemsCollection;
using ms::ItemModel;
using ms::events::DockModelEvent;
using rt::json::Value;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

using modeltest::FakeItem;
using modeltest::FakeStaticData;

// This builds an item as the web replies carry it, with numbers as strings and no type. The type
// then has to come from the static item's description.
Value node(int id, int cls) { return Value{{"id", std::to_string(id)}, {"class", std::to_string(cls)}}; }

// The fixture runs a real model service with a fake item catalogue and records every dock
// announcement as one line of text, such as "ITEM_ADDED: 5x2 7x1". Tests compare those lines to
// check both what was sent and in which order.
class DockTest : public svctest::FoundationTest {
protected:
    void SetUp() override {
        FoundationTest::SetUp();
        service = std::make_shared<ms::ModelService>();
        ASSERT_TRUE(svctest::startModule(core, service, "ModelService", 123));
        dock = service->dockItemsCollection();
        // Static items 5 and 6 are food (type 4), 7 a hat (type 9), 8 a gift
        // (type 8), 9 has type 31 (beyond the table).
        for (auto [id, type] : std::vector<std::pair<int, int>>{{5, 4}, {6, 4}, {7, 9}, {8, 8}, {9, 31}})
            catalogue->items->items[id] = std::make_shared<FakeItem>(id, type, "item" + std::to_string(id));
        // The catalogue is placed directly in the static accessor, where item records look up
        // their descriptions. TearDown clears it again.
        ms::ServiceUtilityAccessor::STATICDATA_SERVICE = catalogue;
        for (const char* id : {DockModelEvent::DOCK_ITEM_CHANGED, DockModelEvent::ITEM_ADDED,
                               DockModelEvent::ITEM_REMOVED, DockModelEvent::ITEMS_CHANGED,
                               DockModelEvent::ITEMS_AVAILABLE})
            service->addEventListener(id, rt::Callback::fromFunction([this](rt::Event& e) {
                auto& ev = dynamic_cast<DockModelEvent&>(e);
                // The event type carries the service's prefix, while eventIdentifier(), used for
                // the recorded line, gives the bare name.
                EXPECT_EQ(e.type().rfind("ModelService_", 0), 0u) << e.type();
                EXPECT_EQ(ev.dockItemsCollection(), dock.get());
                EXPECT_EQ(ev.vessaTarget(), static_cast<rt::Object*>(dock.get()));
                std::string line = ev.eventIdentifier();
                // A missing list and an empty list look different in the record. ITEMS_CHANGED has
                // no list and no colon, while a batch that touched no entry gives "ITEM_ADDED:"
                // with nothing after it. The entries are written out at once because their counts
                // change later and they may return to the pool.
                if (ev.affectedItemsArray()) {
                    line += ":";
                    for (const auto& entry : *ev.affectedItemsArray())
                        line += " " + std::to_string(entry->staticId()) + "x" + std::to_string(entry->quantity());
                }
                sent.push_back(line);
            }));
    }
    void TearDown() override {
        core.services.erase("ModelService");
        service.reset();
        ms::ServiceUtilityAccessor::clear();
        FoundationTest::TearDown();
    }
    // Handing over the lines also empties the record, so each check covers only what happened
    // since the last one.
    std::vector<std::string> take() { return std::exchange(sent, {}); }
    std::vector<int> order() const {
        std::vector<int> out;
        for (const auto& e : dock->getSortedItemsArray()) out.push_back(e->staticId());
        return out;
    }

    std::shared_ptr<FakeStaticData> catalogue = std::make_shared<FakeStaticData>();
    std::shared_ptr<ms::ModelService> service;
    std::shared_ptr<DockItemsCollection> dock;
    std::vector<std::string> sent;
};

}  // namespace

TEST(ItemModel, LenientFillsAndFallbacks) {
    // Ids are read from their leading digits, so "3x" is 3 and "7abc" is 7. A class above zero is
    // the static id. With class 0 or -2 the staticId member is used instead, and with neither the
    // static id is 0. Only that makes an item invalid: the third case has id 0 and is still valid.
    struct Case {
        Value node;
        int id, staticId;
        bool valid;
    } cases[] = {
        {Value{{"id", "3x"}, {"class", "12"}, {"staticId", "40"}}, 3, 12, true},
        {Value{{"id", "3"}, {"class", "0"}, {"staticId", "40"}}, 3, 40, true},
        {Value{{"class", "-2"}, {"staticId", "7abc"}}, 0, 7, true},
        {Value{{"id", "3"}, {"class", "junk"}}, 3, 0, false},
        {Value::object(), 0, 0, false},
    };
    for (const auto& c : cases) {
        ItemModel m;
        m.setDataObject(c.node);
        EXPECT_EQ(m.id(), c.id) << c.node.dump();
        EXPECT_EQ(m.staticId(), c.staticId) << c.node.dump();
        EXPECT_EQ(m.isValid(), c.valid) << c.node.dump();
    }
    ItemModel m;
    m.setDataObject(Value{{"id", "1"}, {"class", "5"}, {"rotation", "3.7"}, {"name", "Cup"}, {"iconUrl", "cup.png"},
                          {"typeId", "12abc"}});
    // The rotation is cut to a whole number, so "3.7" gives 3.
    EXPECT_EQ(m.rotation(), 3);
    EXPECT_EQ(m.name(), "Cup");
    EXPECT_EQ(m.typeId(), 0);  // a number value: "12abc" is 0
    ItemModel n;
    n.setDataObject(Value{{"id", "1"}, {"class", "5"}, {"iconUrl", "cup.png"}});
    // Here the typeId is absent, which gives -1. The unreadable value above was present and gave
    // 0, so the two cases can be told apart.
    EXPECT_EQ(n.typeId(), -1);  // no description without a static-data service
    EXPECT_EQ(n.iconUrl(), "SWF/ITEMS//cup.png");
    EXPECT_EQ(n.getQuantity(), 0);
    EXPECT_FALSE(n.hasMultipleQty());

    ItemModel r;
    // A typed record is copied field by field. The type -1 goes through unchanged, and wPet()
    // returns the container numbers 3 and 500 as they came in.
    r.setDataObject(*item(4, 44, -1, 3, 500));
    auto copy = r.wPet();
    EXPECT_EQ(copy->classId(), 44);
    EXPECT_EQ(copy->itemTypeId(), -1);
    EXPECT_EQ(copy->containerTypeId(), 3);
    EXPECT_EQ(copy->containerId(), 500);
    EXPECT_EQ(DockItemsCollection::getPseudoIndexForCategory("SCROLL_TO_FURNITURE"), 6);
    EXPECT_EQ(DockItemsCollection::getPseudoIndexForCategory("SCROLL_TO_INDEX_0"), 2);
    EXPECT_EQ(DockItemsCollection::getPseudoIndexForCategory("SCROLL_TO_FOOD"), 3);
}

TEST_F(DockTest, AddAndRemoveBatchesGroupByStaticItem) {
    ASSERT_EQ(service->getDockItemsCollection(), dock);
    EXPECT_EQ(DockItemsCollection::getInstance(), dock);
    // The fourth node has an id but no static item, so it is skipped without stopping the batch.
    // The others form two entries, one for static item 5 with two items and one for 7.
    EXPECT_TRUE(dock->addItems(Value::array({node(1, 5), node(2, 5), node(3, 7), Value{{"id", "4"}}})));
    // Each item that changes an entry is announced with the count at that moment, so 5 appears
    // first as 1 and then as 2. ITEM_ADDED follows once for the batch and names each touched entry
    // a single time with its final count.
    EXPECT_THAT(take(), ElementsAre("DOCK_ITEM_CHANGED: 5x1", "DOCK_ITEM_CHANGED: 5x2", "DOCK_ITEM_CHANGED: 7x1",
                                    "ITEM_ADDED: 5x2 7x1"));
    EXPECT_EQ(dock->size(), 2);
    EXPECT_EQ(dock->totalItemCount(), 3);
    EXPECT_THAT(order(), ElementsAre(5, 7));  // food (3) before clothing (4)
    EXPECT_EQ(dock->getSortedItemsArray()[0]->name(), "item5");

    // The same item again: no change to the entry, still a change of the batch.
    EXPECT_TRUE(dock->addItems(Value::array({node(1, 5)})));
    EXPECT_THAT(take(), ElementsAre("ITEM_ADDED:"));
    EXPECT_EQ(dock->totalItemCount(), 3);
    // Only invalid items: nothing.
    EXPECT_FALSE(dock->addItems(Value::array({Value{{"id", "9"}}})));
    EXPECT_THAT(take(), IsEmpty());

    // Category 1 covers the whole dock. The counts are of items and not entries: static item 5 is
    // one entry but counts 2 in category 3, and with the hat in category 4 the sum is 3.
    EXPECT_EQ(dock->getCategoryLength(1), 3);
    EXPECT_EQ(dock->getCategoryLength(3), 2);
    EXPECT_EQ(dock->getCategoryLength(4), 1);
    EXPECT_EQ(dock->filterByType(9).size(), 1u);
    // Filters return entries, so type 4 gives one although two items are held. The types 0 and -1
    // match nothing and do not widen the result.
    EXPECT_EQ(dock->filterByTypes({4, 0}).size(), 1u);
    EXPECT_EQ(dock->filterByTypes({0, -1}).size(), 0u);

    // Removing the last item of an entry drops it; the entry is intact
    // while ITEM_REMOVED is delivered.
    EXPECT_TRUE(dock->removeItems(Value::array({node(3, 7), node(8, 99)})));
    // The entry is announced with a count of 0 and listed in ITEM_REMOVED before it goes back to
    // the pool. Resetting it earlier would lose the static id that listeners read.
    EXPECT_THAT(take(), ElementsAre("DOCK_ITEM_CHANGED: 7x0", "ITEM_REMOVED: 7x0"));
    EXPECT_EQ(dock->size(), 1);
    EXPECT_EQ(dock->totalItemCount(), 2);
    // The entry for 7 is gone now, so nothing is found, the call returns false and no announcement
    // is made.
    EXPECT_FALSE(dock->removeItems(Value::array({node(3, 7)})));
    // An entry that is found counts as a change even without that item.
    EXPECT_TRUE(dock->removeItems(Value::array({node(77, 5)})));
    EXPECT_THAT(take(), ElementsAre("ITEM_REMOVED:"));
}

TEST_F(DockTest, DeviceEventsStayUnsortedAndPooledRecordsStartFresh) {
    using namespace ms::amf;
    // New entries go to the front, so item 2 with static item 5 stands before the hat that came
    // first. Sorting by category would happen to give the same order here; the gift added next
    // stays in front for the same reason.
    EXPECT_TRUE(dock->populateOnAMFResponse({item(1, 7, 9), item(2, 5, 4)}));
    EXPECT_THAT(order(), ElementsAre(5, 7));  // newest first, no sort
    EXPECT_TRUE(dock->populateOnAMFResponse({item(3, 8, 8)}));
    EXPECT_THAT(order(), ElementsAre(8, 5, 7));
    take();

    // Moved into a container of type 3: out of the dock; an add event of
    // such an item is ignored.
    EXPECT_TRUE(dock->updateOnAMFEvents({event<WBasicItemUpdateEvent>(item(1, 7, 9, 3, 500))}));
    EXPECT_FALSE(dock->updateOnAMFEvents({event<WBasicItemAddEvent>(item(4, 6, 4, 3, 500))}));
    EXPECT_THAT(order(), ElementsAre(8, 5));
    // One batch may both add and remove. Static item 6 goes to the front and the gift's entry
    // disappears, which leaves 6 before 5.
    EXPECT_TRUE(dock->updateOnAMFEvents({event<WBasicItemAddEvent>(item(4, 6, 4)),
                                         event<WBasicItemRemoveEvent>(item(3, 8, 8))}));
    EXPECT_THAT(order(), ElementsAre(6, 5));
    take();

    // A host batch that creates entries sorts; type 31 has no category and
    // goes first.
    dock->addItems(Value::array({node(10, 9), node(11, 7), node(12, 8)}));
    EXPECT_THAT(order(), ElementsAre(9, 8, 6, 5, 7));

    const auto freeItems = dock->itemPool().freeCount();
    dock->clear();
    EXPECT_EQ(dock->size(), 0);
    EXPECT_EQ(dock->totalItemCount(), 0);
    // Five items are in the dock at this point, with ids 2, 4, 10, 11 and 12, each in an entry of
    // its own. All five go back to the item pool.
    EXPECT_EQ(dock->itemPool().freeCount(), freeItems + 5);
    // Re-used records and entries start from their initial values.
    dock->addItems(Value::array({Value{{"id", "20"}, {"staticId", "5"}}}));
    auto entry = std::dynamic_pointer_cast<DockItemModel>(dock->getSortedItemsArray().at(0));
    ASSERT_EQ(entry->quantity(), 1);
    auto reused = std::dynamic_pointer_cast<ItemModel>(entry->heldItems()[0]);
    // The record itself has no type of its own, yet typeId() below still answers 4 from the
    // catalogue entry of static item 5.
    EXPECT_EQ(reused->ownTypeId(), -1);
    EXPECT_EQ(reused->containerTypeId(), 0);
    EXPECT_EQ(reused->rotation(), 0);
    EXPECT_EQ(reused->typeId(), 4);  // from the description
}

TEST_F(DockTest, WebItemGroupsAndTheFullRequest) {
    std::vector<std::string> traces;
    base::Report::SET_TRACE_FUNCTION(*dock, [&](const std::string& t) { traces.push_back(t); });
    // View 15 is the dock's, so the group for view 14 is passed over silently. The unknown action
    // on view 15 is reported, and the group without items does nothing. That is why exactly one
    // trace is expected.
    dock->updateOnHttpResponse(Value::array({
        Value{{"view", "14"}, {"action", "add"}, {"item", Value::array({node(1, 5)})}},
        Value{{"view", "15"}, {"action", "move"}, {"item", Value::array({node(2, 5)})}},
        Value{{"view", "15"}, {"action", "add"}},
    }));
    EXPECT_EQ(dock->size(), 0);
    EXPECT_THAT(take(), IsEmpty());
    ASSERT_EQ(traces.size(), 1u);
    EXPECT_NE(traces[0].find("action=move"), std::string::npos);

    // The groups are applied in order. Static item 7 is added by the first and removed by the
    // second, so only the entry for 5 remains.
    dock->updateOnHttpResponse(Value::array({
        Value{{"view", "15"}, {"action", "add"}, {"item", Value::array({node(1, 5), node(2, 7)})}},
        Value{{"view", "15"}, {"action", "remove"}, {"item", Value::array({node(2, 7)})}},
    }));
    EXPECT_EQ(dock->size(), 1);
    // ITEMS_CHANGED is sent once the groups are done, after the announcements of the single
    // batches.
    EXPECT_EQ(take().back(), "ITEMS_CHANGED");
    dock->setRequestedType(4);
    EXPECT_EQ(dock->requestedType(), 4);
    dock->dispatchItemsAvailable();
    EXPECT_THAT(take(), ElementsAre("ITEMS_AVAILABLE"));

    // Without a current pet the request only clears.
    dock->requestGetItems();
    EXPECT_EQ(dock->size(), 0);
    EXPECT_FALSE(dock->hasRetrievedItems());
    std::vector<std::string> requests;
    std::function<void()> complete;
    // The seam replaces the dock's two links to the outside, the current pet's id and the sending
    // of the request. By keeping the completion function the test decides when the reply counts as
    // finished.
    ms::DockRequestSeam seam;
    seam.currentPetId = [] { return std::optional<int>(31); };
    seam.send = [&](const std::string& target, const std::string& command, std::function<void()> done) {
        requests.push_back(target + " " + command);
        complete = done;
    };
    dock->setRequestSeam(seam);
    dock->requestGetItems();
    // The command is built from the current pet's id 31 and the dock's container 15.
    EXPECT_THAT(requests, ElementsAre("sindex.php Items(31,15)"));
    // Sending is not enough to mark the items as retrieved. The flag turns true only when the
    // completion is called, and clear() takes it back, so a later request starts from an
    // unretrieved dock.
    EXPECT_FALSE(dock->hasRetrievedItems());
    complete();
    EXPECT_TRUE(dock->hasRetrievedItems());
    dock->clear();
    EXPECT_FALSE(dock->hasRetrievedItems());
}

TEST_F(DockTest, HostDockModelIsAPlaceholderWithRandomCounts) {
    auto host = service->getHostDockModel();
    ASSERT_NE(host, nullptr);  // web mode
    auto menu = host->getDropDownDataForDock();
    ASSERT_EQ(menu.size(), 7u);
    EXPECT_EQ(menu[0].categoryName, "BACK_TO_START_CAT");
    EXPECT_EQ(menu[6].categoryName, "OBJECTS");
    EXPECT_EQ(menu[1].color, 0xFFDCE4u);
    EXPECT_EQ(menu[6].color, 0xCCD7FFu);
    // The amounts are random, so only their range can be checked. The names, colours and number of
    // entries are fixed.
    for (const auto& e : menu) EXPECT_TRUE(e.amount >= 0 && e.amount <= 9);
    std::vector<int> ids;
    for (const auto& e : host->getDisplayedItemsWithCounts()) ids.push_back(e.staticId);
    EXPECT_THAT(ids, ElementsAre(999, 999, 8708, 8709, 7851, 7851, 6854, 4708, 5166));

    std::vector<std::string> types;
    // The service returns the interface, but events and the retrieved flag belong to the concrete
    // class. The raw pointer stays valid because host keeps the object alive.
    auto* object = dynamic_cast<ms::HostDockModel*>(host.get());
    object->addEventListener(ms::HostDockEvent::ITEMS_RETRIEVED, rt::Callback::fromFunction([&](rt::Event& e) {
        auto& ev = dynamic_cast<ms::HostDockEvent&>(e);
        EXPECT_EQ(ev.uniqueIdentifier(), object->uniqueIdentifier());
        types.push_back(ev.eventIdentifier());
    }));
    host->showCategory("FOOD");
    // Choosing a category does not count as retrieving. Only retrieveItems() below sets the flag.
    EXPECT_FALSE(object->retrieved());
    host->retrieveItems();
    EXPECT_TRUE(object->retrieved());
    EXPECT_FALSE(host->haveItemsBeenRetrieved());
    // The listener heard two events over showCategory and retrieveItems together, each carrying
    // the identifier of this very object.
    EXPECT_EQ(types.size(), 2u);
    ids.clear();
    for (const auto& e : host->getDisplayedItemsWithCounts()) ids.push_back(e.staticId);
    // After the retrieval a different set of items is shown, and it is compared without regard to
    // order. The first list above is checked in its exact order.
    EXPECT_THAT(ids, ::testing::UnorderedElementsAre(999, 4068, 8708, 8709, 7851, 3566, 6854, 4708, 51661));
}
