#pragma once
// The contracts of the user's pets: one pet record with its mood and worn
// clothing, and the pets collection that knows the current pet.

#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "services/modelService/interfaces/IModelWithId.hpp"

namespace services::modelService::amf {
class WPet;
}
namespace services::staticDataService::interfaces {
class IPetStaticModel;
}

namespace services::modelService::interfaces {

// What a pet wears: the ids, static (class) ids and type ids of the worn
// items, kept in step in order of arrival.
class IPetClothing {
public:
    virtual ~IPetClothing() = default;
    virtual std::vector<int> getClothingIds() const = 0;
    virtual std::vector<int> getStaticIds() const = 0;
    // The held list itself.
    virtual const std::vector<int>& getTypeIds() const = 0;
    // Always empty.
    virtual std::vector<std::string> getClothingURLs() const = 0;
    virtual int petId() const = 0;
    virtual int backpackId() const = 0;
    // For each asked type id in order, the id of the first worn item of that
    // type; types nobody wears give no entry.
    virtual std::vector<int> getIdsOfTypeIds(const std::vector<int>& typeIds) const = 0;
};

class IPetModel : public virtual IModelWithId {
public:
    virtual int backpack() const = 0;
    virtual std::string name() const = 0;
    virtual int gender() const = 0;
    virtual int happiness() const = 0;
    virtual int health() const = 0;
    virtual int hunger() const = 0;
    virtual int illness() const = 0;
    // Seconds since 1 January 1970 UTC; 0 for a missing or unreadable text.
    virtual std::time_t adoptionDate() const = 0;
    virtual std::time_t actionDate() const = 0;
    virtual int roomId() const = 0;
    virtual int x() const = 0;
    virtual int y() const = 0;
    virtual int rotation() const = 0;
    virtual int size() const = 0;
    virtual std::string label() const = 0;
    // "excited" while the shared excited flag is set, else the pet's own mood.
    virtual std::string mood() const = 0;
    virtual bool isExcited() const = 0;
    virtual std::string iconUrl() const = 0;
    // The static pet description; null without a catalogue entry.
    virtual std::shared_ptr<staticDataService::interfaces::IPetStaticModel> staticModel() const = 0;
    virtual std::shared_ptr<IPetClothing> petClothing() const = 0;
    virtual bool active() const = 0;
    virtual int classId() const = 0;
    // A new record with the active flag, backpack, class id, happiness,
    // health, hunger and id.
    virtual std::shared_ptr<amf::WPet> wPet() const = 0;
    virtual int skeletonId() const = 0;
};

class IPetsCollection {
public:
    virtual ~IPetsCollection() = default;
    // Refreshed from the old host first while its bridge is connected.
    virtual std::shared_ptr<IPetModel> currentPet() = 0;
    // The old host's text for the current pet's clothing; "" without it.
    virtual std::string getCurrentPetClothing() = 0;
    virtual std::shared_ptr<IPetModel> getItemById(int id) const = 0;
    virtual std::shared_ptr<IPetModel> getItemAt(int position) const = 0;
    virtual int size() const = 0;
    virtual bool isEmpty() const = 0;
    virtual std::vector<std::shared_ptr<IPetModel>> getPets(int start = 0, int count = 10) = 0;
    virtual std::vector<std::shared_ptr<IPetModel>> getPetsByIds(const std::vector<int>& ids) const = 0;
    // The old host's notice that its pet changed.
    virtual void updatePetModel() = 0;
    virtual bool updatingFromHost() const = 0;
    virtual void setUpdatingFromHost(bool value) = 0;
};

}  // namespace services::modelService::interfaces
