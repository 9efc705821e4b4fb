/*
 * Answers static-data queries from a map in memory, so a test decides which item ids are known.
 * The service object owns one item collection and returns that same shared object on each call, so
 * entries added after a model has fetched it are still seen. Lookups by a single id read the map;
 * queries by group, theme, type or a list of ids come back empty whatever the map holds. An item
 * carries an id, a type and a name, derives its two URLs from the id, and gives 0, false or an
 * empty value for the rest.
 */
#pragma once
// A scriptable static-data service: the test puts item descriptions into
// its catalogue. No static-data service exists in this build.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "serviceBase/ServiceBase.hpp"
#include "services/staticDataService/interfaces/IStaticDataService.hpp"

namespace modeltest {

namespace sd = services::staticDataService::interfaces;

// A fake catalogue: no static-data service exists in this build.
class FakeItem final : public sd::IItemStaticModel {
public:
    FakeItem(int id, int typeId, std::string name) : itemId(id), type(typeId), label_(std::move(name)) {}
    // All four directions are equal, so code that tells them apart cannot be tested with this
    // item.
    int DIRECTION_SW() const override { return 0; }
    int DIRECTION_NW() const override { return 0; }
    int DIRECTION_NE() const override { return 0; }
    int DIRECTION_SE() const override { return 0; }
    int id() const override { return itemId; }
    int typeId() const override { return type; }
    int categoryId() const override { return 0; }
    int firstGroup() const override { return 0; }
    int theme() const override { return 0; }
    int gender() const override { return 0; }
    int value() const override { return 0; }
    int status() const override { return 0; }
    int catalog() const override { return 0; }
    int direction() const override { return 0; }
    int views() const override { return 0; }
    int size() const override { return 0; }
    int discount() const override { return 0; }
    int token() const override { return 0; }
    int height() const override { return 0; }
    int footprint() const override { return 0; }
    int petClass_DbId() const override { return 0; }
    std::vector<int> groups() const override { return {}; }
    bool isInGroup(int groupId) const override { return false; }
    bool isInTheme(int themeId) const override { return false; }
    // Returns the constructor's text. label() stays empty although the field behind this is called
    // label_, so a test should look for its text here.
    std::string name() const override { return label_; }
    std::string label() const override { return {}; }
    std::string description() const override { return {}; }
    std::string blurb() const override { return {}; }
    std::string singular() const override { return {}; }
    std::string plural() const override { return {}; }
    std::string indefinate_article() const override { return {}; }
    std::string sku() const override { return {}; }
    // Built from the id so that a test can predict it: item 12 gives "file/12" here and "icon/12"
    // below.
    std::string url() const override { return "file/" + std::to_string(itemId); }
    std::string iconUrl() const override { return "icon/" + std::to_string(itemId); }
    bool collectable() const override { return false; }
    bool interactive() const override { return false; }
    bool playwithme() const override { return false; }
    bool sendable() const override { return false; }
    bool stackable() const override { return false; }
    bool isContainer() const override { return false; }
    int itemId, type;
    std::string label_;
};

class FakeItems final : public sd::IItemsDescription {
public:
    // The key is what lookups use, and the item's own id is not compared with it, so a test should
    // use the same number for both.
    std::map<int, std::shared_ptr<sd::IItemStaticModel>> items;
    // An unknown id gives null, which lets a test check how a model copes with a missing
    // description.
    std::shared_ptr<sd::IItemStaticModel> getItemById(int id) const override {
        auto it = items.find(id);
        return it == items.end() ? nullptr : it->second;
    }
    bool hasItem(int id) const override { return items.count(id) != 0; }
    // Empty even for ids that are in the map: code under test that fetches in bulk finds nothing,
    // while getItemById finds the same items.
    sd::ItemList getItemsByIds(const std::vector<int>&) const override { return {}; }
    int getGroupSize(int) const override { return 0; }
    int getThemeSize(int) const override { return 0; }
    int getTypeSize(int) const override { return 0; }
    int getWshopGroupSize(int) const override { return 0; }
    sd::ItemList getItemsForGroup(int, int, int) const override { return {}; }
    sd::ItemList getItemsForTheme(int, int, int) const override { return {}; }
    sd::ItemList getItemsForType(int, int, int) const override { return {}; }
    sd::ItemList getItemsForWshopGroup(int, int, int) const override { return {}; }
    std::vector<int> getGroupIds() const override { return {}; }
    std::vector<int> getThemeIds() const override { return {}; }
    std::vector<int> getTypeIds() const override { return {}; }
};

// Deriving from ServiceBase as well lets the fake be registered with the core like a real service.
class FakeStaticData final : public serviceBase::ServiceBase, public sd::IStaticDataService {
public:
    FakeStaticData() : ServiceBase(typeid(FakeStaticData)) {}
    std::shared_ptr<sd::IItemsDescription> getItemsDescription() override { return items; }
    // There are no pet descriptions, so code that uses them has to handle null.
    std::shared_ptr<sd::IPetsDescription> getPetsDescription() override { return nullptr; }
    // The request is dropped and nothing reports back, so a test must not wait for content to
    // arrive.
    void requestCatalogueContent(const std::string&) override {}
    std::string CATALOGUE_QLB_BOOST() const override { return "boost"; }
    // Created with the service, so a test can add items at once, before or after the models ask
    // for them.
    std::shared_ptr<FakeItems> items = std::make_shared<FakeItems>();
};

}  // namespace modeltest
