#pragma once
// The user's pets: one record per pet with its mood and worn clothing, and
// the pets collection with the current pet. Pets arrive as pet records on
// devices, as web nodes of form-post replies and as plain objects of the
// old host movie on the web; both of the latter are read leniently.

#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/data/Json.hpp"
#include "contracts/ICore.hpp"
#include "runtime/events/Object.hpp"
#include "serviceBase/ServiceEventBase.hpp"
#include "services/modelService/abstract/AbstractCollection.hpp"
#include "services/modelService/abstract/ModelWithId.hpp"
#include "services/modelService/amf/Records.hpp"
#include "services/modelService/interfaces/IPetModel.hpp"

namespace services::modelService {

// The pet's own mood and the excited flag that all pets share.
class PetMood {
public:
    // The rules run with the pet's current values; first match wins.
    void setMood(int illness, int health, int hunger, int happiness);
    void reset() { mood_ = "neutral"; }
    // "excited" while the shared flag is set.
    std::string mood() const;
    const std::string& ownMood() const { return mood_; }

    static bool isExcited() { return excited_; }
    // Sets the shared flag; every write starts a 2000 ms timer that clears it.
    static void setExcited(bool value);
    static constexpr int EXCITED_MS = 2000;

private:
    std::string mood_ = "neutral";
    static inline bool excited_ = false;
};

class PetClothing final : public interfaces::IPetClothing {
public:
    std::vector<int> getClothingIds() const override { return ids_; }
    std::vector<int> getStaticIds() const override { return staticIds_; }
    const std::vector<int>& getTypeIds() const override { return typeIds_; }
    std::vector<std::string> getClothingURLs() const override { return {}; }
    int petId() const override { return petId_; }
    int backpackId() const override { return backpackId_; }
    std::vector<int> getIdsOfTypeIds(const std::vector<int>& typeIds) const override;

    // Empties the lists, then sets both ids.
    void initialize(int petId, int backpackId);
    // Empties the lists, then adds; whether anything was added.
    bool populateCleanOnAMFResponse(const std::vector<std::shared_ptr<amf::WBasicItem>>& items);
    // Item update events only: items now in this backpack are added, all
    // other updated items removed; whether the lists changed.
    bool updateOnAMFEvents(const std::vector<std::shared_ptr<rt::remoting::Record>>& events);
    bool addItems(const std::vector<std::shared_ptr<amf::WBasicItem>>& items);
    bool removeItems(const std::vector<std::shared_ptr<amf::WBasicItem>>& items);

private:
    int petId_ = 0, backpackId_ = 0;
    std::vector<int> ids_, staticIds_, typeIds_;
};

class PetModel final : public abstract::ModelWithId,
                       public virtual interfaces::IPetModel,
                       public rt::Object,
                       public std::enable_shared_from_this<PetModel> {
public:
    explicit PetModel(core::ICore* core = nullptr);

    // Full fill.
    void setDataFromObject(const rt::json::Value& source);
    void setDataFromObject(const amf::WPet& source);
    // Update; only from a source with this pet's id. On a device an active
    // pet's state is then written to the local database.
    void updateOnHttpResponse(const rt::json::Value& source);
    void updateOnHttpResponse(const amf::WPet& source);
    void setIsExcited(bool value) { PetMood::setExcited(value); }

    void resetToInitialValues() override;

    int backpack() const override { return backpack_; }
    std::string name() const override { return name_; }
    int gender() const override { return gender_; }
    int happiness() const override { return happiness_; }
    int health() const override { return health_; }
    int hunger() const override { return hunger_; }
    int illness() const override { return illness_; }
    std::time_t adoptionDate() const override { return adoptionDate_; }
    std::time_t actionDate() const override { return actionDate_; }
    int roomId() const override { return roomId_; }
    int x() const override { return x_; }
    int y() const override { return y_; }
    int rotation() const override { return rotation_; }
    int size() const override { return size_; }
    std::string label() const override { return label_; }
    std::string mood() const override { return mood_.mood(); }
    bool isExcited() const override { return PetMood::isExcited(); }
    std::string iconUrl() const override;
    std::shared_ptr<staticDataService::interfaces::IPetStaticModel> staticModel() const override;
    std::shared_ptr<interfaces::IPetClothing> petClothing() const override { return clothing_; }
    const std::shared_ptr<PetClothing>& clothing() const { return clothing_; }
    bool active() const override { return active_; }
    int classId() const override { return classId_; }
    std::shared_ptr<amf::WPet> wPet() const override;
    int skeletonId() const override { return skeletonId_; }

    // The pet information table of the local database and its statements;
    // every value is bound.
    static constexpr const char* PET_INFO_TABLE = "PetInfo";
    static const char* createPetInfoStatement();
    static const char* updatePetInfoStatement();
    static const char* insertPetInfoStatement();

private:
    void fillFromHost(const rt::json::Value& source);
    void fillCommon(int id, int backpack, std::string name, int happiness, int health, int hunger);
    void afterUpdate();
    void writeToLocalDatabase();

    core::ICore* core_;
    int backpack_ = -1;
    std::string name_;
    std::string label_ = "empty";
    int gender_ = -1, happiness_ = -1, health_ = -1, hunger_ = -1, illness_ = -1;
    std::time_t adoptionDate_ = 0, actionDate_ = 0;
    int roomId_ = -1, x_ = -1, y_ = -1, rotation_ = -1, size_ = -1;
    bool active_ = false;
    int classId_ = -1, skeletonId_ = -1;
    PetMood mood_;
    std::shared_ptr<PetClothing> clothing_ = std::make_shared<PetClothing>();
    mutable std::shared_ptr<staticDataService::interfaces::IPetStaticModel> staticModel_;
};

// A pet date text read as UTC: "year-month-day", optionally followed by
// " hours:minutes[:seconds]" (also with "T" or "/" separators); 0 for a
// missing or unreadable text.
std::time_t readPetDate(const rt::json::Value* value);

// The old host's side of the pets, reached through the old-host bridge.
// The bridge synchronisation is not built yet: until it is, nobody fills
// these and the collection reads as not connected.
struct PetsHostSeam {
    std::function<bool()> checkIfBridgeConnected;
    // The host's current pet object; none when it gives nothing.
    std::function<std::optional<rt::json::Value>()> getCurrentPet;
    // The host's page of pets; none when it gives nothing.
    std::function<std::optional<rt::json::Value>(int start, int count)> getPets;
    std::function<std::string()> getCurrentPetClothing;
};

class PetsCollection final : public abstract::AbstractCollection, public interfaces::IPetsCollection {
public:
    using Dispatch = std::function<void(serviceBase::ServiceEventBase&)>;
    using PetPtr = std::shared_ptr<PetModel>;

    PetsCollection(core::ICore* core, std::string serviceName, Dispatch dispatch);

    void setHostSeam(PetsHostSeam seam) { host_ = std::move(seam); }

    std::shared_ptr<interfaces::IPetModel> currentPet() override { return currentPetModel(); }
    PetPtr currentPetModel();
    void setCurrentPet(PetPtr pet) { current_ = std::move(pet); }
    std::string getCurrentPetClothing() override;
    std::shared_ptr<interfaces::IPetModel> getItemById(int id) const override { return typedItemById<PetModel>(id); }
    std::shared_ptr<interfaces::IPetModel> getItemAt(int position) const override {
        return typedItemAt<PetModel>(position);
    }
    int size() const override { return AbstractCollection::size(); }
    bool isEmpty() const override { return AbstractCollection::isEmpty(); }
    // Refreshes the page from the host while the bridge is connected.
    RecordList getItems(int start = 0, int count = 10) override;
    std::vector<std::shared_ptr<interfaces::IPetModel>> getPets(int start = 0, int count = 10) override;
    std::vector<std::shared_ptr<interfaces::IPetModel>> getPetsByIds(const std::vector<int>& ids) const override;
    void updatePetModel() override;
    bool updatingFromHost() const override { return updatingFromHost_; }
    void setUpdatingFromHost(bool value) override { updatingFromHost_ = value; }

    // The host's list of all pets.
    void setData(const rt::json::Value& hostPets);
    // Reply entries (web nodes or pet records); with isCurrent only the
    // first entry counts and becomes or updates the current pet.
    void updateOnHttpResponse(const std::vector<rt::json::Value>& entries, bool isCurrent,
                              const std::optional<std::vector<std::shared_ptr<amf::WBasicItem>>>& clothing = {});
    void updateOnHttpResponse(const std::vector<std::shared_ptr<amf::WPet>>& entries, bool isCurrent,
                              const std::optional<std::vector<std::shared_ptr<amf::WBasicItem>>>& clothing = {});
    void updatePetOnAMFEvents(const std::vector<std::shared_ptr<rt::remoting::Record>>& events);
    void updateClothingOnAMFEvents(const std::vector<std::shared_ptr<rt::remoting::Record>>& events);
    void clear(bool returnToPool = false);

private:
    template <class Entry>
    void updateEntries(const std::vector<Entry>& entries, bool isCurrent,
                       const std::optional<std::vector<std::shared_ptr<amf::WBasicItem>>>& clothing);
    PetPtr newPet();
    bool bridgeConnected() const { return host_.checkIfBridgeConnected && host_.checkIfBridgeConnected(); }
    void announce(const char* identifier);

    core::ICore* core_;
    std::string serviceName_;
    Dispatch dispatch_;
    PetsHostSeam host_;
    PetPtr current_;
    bool updatingFromHost_ = false;
};

}  // namespace services::modelService
