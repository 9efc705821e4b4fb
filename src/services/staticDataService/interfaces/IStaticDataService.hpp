#pragma once
// The static-data service: the fixed catalogue of the pet world, one
// description per item and per pet kind, looked up by static id.
//
// Only the contract exists: no build carries a StaticDataService module
// and no module list names one, so every accessor slot of this type stays
// empty and a lookup by this interface yields nothing. Callers must be
// ready for that.

#include <memory>
#include <string>
#include <vector>

#include "serviceBase/IServiceBase.hpp"

namespace services::staticDataService::interfaces {

// One item description; every member is read-only.
class IItemStaticModel {
public:
    virtual ~IItemStaticModel() = default;

    virtual int DIRECTION_SW() const = 0;
    virtual int DIRECTION_NW() const = 0;
    virtual int DIRECTION_NE() const = 0;
    virtual int DIRECTION_SE() const = 0;

    virtual int id() const = 0;
    virtual int typeId() const = 0;
    virtual int categoryId() const = 0;
    virtual int firstGroup() const = 0;
    virtual int theme() const = 0;
    virtual int gender() const = 0;
    virtual int value() const = 0;
    virtual int status() const = 0;
    virtual int catalog() const = 0;
    virtual int direction() const = 0;
    virtual int views() const = 0;
    virtual int size() const = 0;
    virtual int discount() const = 0;
    virtual int token() const = 0;
    virtual int height() const = 0;
    virtual int footprint() const = 0;
    virtual int petClass_DbId() const = 0;

    virtual std::vector<int> groups() const = 0;
    virtual bool isInGroup(int groupId) const = 0;
    virtual bool isInTheme(int themeId) const = 0;

    virtual std::string name() const = 0;
    virtual std::string label() const = 0;
    virtual std::string description() const = 0;
    virtual std::string blurb() const = 0;
    virtual std::string singular() const = 0;
    virtual std::string plural() const = 0;
    virtual std::string indefinate_article() const = 0;
    virtual std::string sku() const = 0;
    virtual std::string url() const = 0;
    virtual std::string iconUrl() const = 0;

    virtual bool collectable() const = 0;
    virtual bool interactive() const = 0;
    virtual bool playwithme() const = 0;
    virtual bool sendable() const = 0;
    virtual bool stackable() const = 0;
    virtual bool isContainer() const = 0;
};

// One pet kind's description; read-only.
class IPetStaticModel {
public:
    virtual ~IPetStaticModel() = default;

    virtual std::string MOOD_EXCITED() const = 0;
    virtual std::string MOOD_HAPPY() const = 0;
    virtual std::string MOOD_NEUTRAL() const = 0;
    virtual std::string MOOD_SAD() const = 0;
    virtual std::string MOOD_SICK() const = 0;
    virtual std::string MOOD_UNHEALTHY() const = 0;

    virtual int id() const = 0;
    virtual int skeletonId() const = 0;
    virtual int environmentId() const = 0;
    virtual int petSpeciesId() const = 0;

    virtual std::string name() const = 0;
    virtual std::string label() const = 0;
    virtual std::string iconUrl() const = 0;
    virtual std::string skinUrl() const = 0;
    virtual std::string skeletonUrl() const = 0;
    virtual std::string url() const = 0;
    virtual std::string colored() const = 0;
    virtual std::string plural() const = 0;

    // The portrait address for that mood.
    virtual std::string getIconUrlByMood(const std::string& mood = "") const = 0;

    virtual bool suspended() const = 0;
    virtual bool hidden() const = 0;
    virtual bool isWaterPet() const = 0;
    virtual bool isSkyPet() const = 0;
};

using ItemList = std::vector<std::shared_ptr<IItemStaticModel>>;
using PetList = std::vector<std::shared_ptr<IPetStaticModel>>;

// The item catalogue.
class IItemsDescription {
public:
    virtual ~IItemsDescription() = default;
    // Null when no item has that id.
    virtual std::shared_ptr<IItemStaticModel> getItemById(int id) const = 0;
    virtual bool hasItem(int id) const = 0;
    virtual ItemList getItemsByIds(const std::vector<int>& ids) const = 0;

    virtual int getGroupSize(int groupId) const = 0;
    virtual int getThemeSize(int themeId) const = 0;
    virtual int getTypeSize(int typeId) const = 0;
    virtual int getWshopGroupSize(int groupId) const = 0;

    // One page of that listing.
    virtual ItemList getItemsForGroup(int id, int start = 0, int count = 12) const = 0;
    virtual ItemList getItemsForTheme(int id, int start = 0, int count = 12) const = 0;
    virtual ItemList getItemsForType(int id, int start = 0, int count = 12) const = 0;
    virtual ItemList getItemsForWshopGroup(int id, int start = 0, int count = 12) const = 0;

    virtual std::vector<int> getGroupIds() const = 0;
    virtual std::vector<int> getThemeIds() const = 0;
    virtual std::vector<int> getTypeIds() const = 0;
};

// The pet catalogue.
class IPetsDescription {
public:
    virtual ~IPetsDescription() = default;
    // Null when no pet kind has that id.
    virtual std::shared_ptr<IPetStaticModel> getItemById(int id) const = 0;
    virtual std::shared_ptr<IPetStaticModel> getItemAt(int index) const = 0;
    virtual int size() const = 0;
    virtual bool isEmpty() const = 0;
    virtual PetList getItems(int start = 0, int count = 6) const = 0;
    virtual PetList getItemsByIds(const std::vector<int>& ids) const = 0;
};

class IStaticDataService : public virtual serviceBase::IServiceBase {
public:
    DORVEL_INTERFACE(IStaticDataService);

    virtual std::shared_ptr<IItemsDescription> getItemsDescription() = 0;
    virtual std::shared_ptr<IPetsDescription> getPetsDescription() = 0;
    // Asks for a named catalogue; the answer is a CatalogueReceivedEvent.
    virtual void requestCatalogueContent(const std::string& catalogueName) = 0;
    // The name of the game's boost catalogue.
    virtual std::string CATALOGUE_QLB_BOOST() const = 0;
};

}  // namespace services::staticDataService::interfaces

namespace services::staticDataService {
using namespace interfaces;
}  // namespace services::staticDataService
