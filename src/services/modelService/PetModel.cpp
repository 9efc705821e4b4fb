/*
 * Holds the pets with their values, mood and clothing, read from JSON values or WPet records, and
 * tracks which one is current. A reply enters through PetsCollection, which finds the pet by id or
 * creates it, lets it read the entry and, for the current pet, announces a change or an update.
 * Full loads end in fillCommon, which empties the clothing; later updates end in afterUpdate,
 * which keeps it and may store the pet's row. While the host bridge is connected, currentPetModel
 * and getItems refresh from it first. current_ must be set before announce, because the event
 * carries it.
 */
#include "services/modelService/PetModel.hpp"

#include <algorithm>
#include <cstdio>

#include "base/Report.hpp"
#include "runtime/loop/EventLoop.hpp"
#include "services/modelService/LenientValues.hpp"
#include "services/modelService/ServiceUtilityAccessor.hpp"
#include "services/modelService/events/PetModelEvent.hpp"
#include "services/modelService/handlers/LocalRows.hpp"
#include "services/modelService/interfaces/ModelServiceConstants.hpp"
#include "services/staticDataService/interfaces/Constants.hpp"
#include "contracts/ICore.hpp"

namespace services::modelService {

using events::PetModelEvent;
using interfaces::ModelServiceConstants;
using rt::json::Value;
namespace L = lenient;

// ---- mood -------------------------------------------------------------

void PetMood::setMood(int illness, int health, int hunger, int happiness) {
    // The first match wins. With illness 0, health 60, hunger 25 and happiness 90 the pet is sad,
    // because hunger below 30 is tested before happiness above 75. An illness of -1, the value
    // after a reset, counts as not ill.
    if (illness > 0) mood_ = ModelServiceConstants::MOOD_SICK;
    else if (health < 50) mood_ = ModelServiceConstants::MOOD_UNHEALTHY;
    else if (hunger < 30 || happiness < 20) mood_ = ModelServiceConstants::MOOD_SAD;
    else if (happiness > 75) mood_ = ModelServiceConstants::MOOD_HAPPY;
    else mood_ = ModelServiceConstants::MOOD_NEUTRAL;
}

// Excitement covers the computed mood without overwriting it, so mood_ shows again once the flag
// falls.
std::string PetMood::mood() const { return excited_ ? std::string(ModelServiceConstants::MOOD_EXCITED) : mood_; }

// The lambda captures nothing, so excited_ is static and shared: setting it on one pet makes every
// pet report the excited mood.
void PetMood::setExcited(bool value) {
    excited_ = value;
    rt::EventLoop::current().callLater(EXCITED_MS, [] { excited_ = false; });
}

// ---- clothing ---------------------------------------------------------

std::vector<int> PetClothing::getIdsOfTypeIds(const std::vector<int>& typeIds) const {
    // Takes the first worn item of each requested type, in the order of the request; a type not
    // worn adds nothing, so the result can be shorter. With typeIds_ {4, 9, 4} and ids_ {11, 12,
    // 13}, asking for {9, 4} gives {12, 11}.
    std::vector<int> out;
    for (int type : typeIds) {
        auto it = std::find(typeIds_.begin(), typeIds_.end(), type);
        if (it != typeIds_.end()) out.push_back(ids_[static_cast<std::size_t>(it - typeIds_.begin())]);
    }
    return out;
}

// The three lists are parallel: one index means the same item in ids_, staticIds_ and typeIds_, so
// they must be cleared, extended and shortened together. backpackId later decides which items
// count as worn.
void PetClothing::initialize(int petId, int backpackId) {
    ids_.clear();
    staticIds_.clear();
    typeIds_.clear();
    petId_ = petId;
    backpackId_ = backpackId;
}

// The result tells whether an item was taken in, not whether the clothing differs from before: an
// empty list clears everything and gives false.
bool PetClothing::populateCleanOnAMFResponse(const std::vector<std::shared_ptr<amf::WBasicItem>>& items) {
    ids_.clear();
    staticIds_.clear();
    typeIds_.clear();
    return addItems(items);
}

bool PetClothing::addItems(const std::vector<std::shared_ptr<amf::WBasicItem>>& items) {
    bool added = false;
    for (const auto& item : items) {
        // Null entries and ids already worn are skipped, which keeps ids_ free of duplicates;
        // removeItems relies on that, as it erases a single match.
        if (!item || std::find(ids_.begin(), ids_.end(), item->id()) != ids_.end()) continue;
        ids_.push_back(item->id());
        staticIds_.push_back(item->classId());
        typeIds_.push_back(item->itemTypeId());
        added = true;
    }
    return added;
}

bool PetClothing::removeItems(const std::vector<std::shared_ptr<amf::WBasicItem>>& items) {
    bool removed = false;
    for (const auto& item : items) {
        if (!item) continue;
        auto it = std::find(ids_.begin(), ids_.end(), item->id());
        if (it == ids_.end()) continue;
        // The index is taken before the erase, which invalidates the iterator, and then removes
        // the matching entries of the other two lists.
        const auto at = it - ids_.begin();
        ids_.erase(it);
        staticIds_.erase(staticIds_.begin() + at);
        typeIds_.erase(typeIds_.begin() + at);
        removed = true;
    }
    return removed;
}

bool PetClothing::updateOnAMFEvents(const std::vector<std::shared_ptr<rt::remoting::Record>>& events) {
    std::vector<std::shared_ptr<amf::WBasicItem>> toAdd, toRemove;
    for (const auto& record : events) {
        auto update = std::dynamic_pointer_cast<amf::WBasicItemUpdateEvent>(record);
        if (!update) continue;
        auto item = update->item();
        if (!item) continue;
        // An item whose container is this pet's backpack is worn; in another place it is not. With
        // backpackId_ 40, an item moved into item container 40 is added and one moved into 41 is
        // removed.
        if (item->containerTypeId() == amf::WBasicItem::CONTAINER_TYPE_ITEM && item->containerId() == backpackId_)
            toAdd.push_back(item);
        else
            toRemove.push_back(item);
    }
    bool changed = false;
    if (!toAdd.empty()) changed = addItems(toAdd);
    // removeItems stands left of the || so that it runs even when the additions already changed
    // something. Additions come first, so an item reported in both lists ends up removed.
    if (!toRemove.empty()) changed = removeItems(toRemove) || changed;
    return changed;
}

// ---- dates ------------------------------------------------------------

std::time_t readPetDate(const Value* value) {
    auto text = L::text(value);
    // 0 stands for no date: it is returned for a missing text and for one that cannot be read.
    if (!text) return 0;
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    char sep1 = 0, sep2 = 0;
    const int n = std::sscanf(text->c_str(), "%d%c%d%c%d", &y, &sep1, &mo, &sep2, &d);
    // All five parts must be read and both separators must be the same, so 2020-05-07 and
    // 2020/05/07 pass while 2020-05/07 does not.
    if (n < 5 || sep1 != sep2 || (sep1 != '-' && sep1 != '/')) return 0;
    if (mo < 1 || mo > 12 || d < 1 || d > 31) return 0;
    // The time is optional, and one that is out of range is dropped without losing the date:
    // "2020-05-07 10:20" gives 10:20:00, "2020-05-07 25:00" gives midnight. Seconds up to 60 leave
    // room for a leap second.
    if (auto at = text->find_first_of(" T"); at != std::string::npos) {
        int hh = 0, mm = 0, ss = 0;
        const int m = std::sscanf(text->c_str() + at + 1, "%d:%d:%d", &hh, &mm, &ss);
        if (m >= 2 && hh >= 0 && hh < 24 && mm >= 0 && mm < 60 && ss >= 0 && ss < 61) {
            h = hh;
            mi = mm;
            s = m == 3 ? ss : 0;
        }
    }
    std::tm tm{};
    // std::tm counts years from 1900 and months from 0, so May 2020 becomes 120 and 4.
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = s;
    // The fields are taken as UTC, so the result does not depend on the machine's time zone. A day
    // past the month's end rolls over: 31 February 2023 becomes 3 March.
    return timegm(&tm);
}

// ---- pet --------------------------------------------------------------

namespace {

const Value* at(const Value& source, const char* key) { return L::member(source, key); }
int whole(const Value& source, const char* key) { return L::wholeNumberOr0(at(source, key)); }

std::string rootFolder(core::ICore* core) {
    if (core) {
        // A missing or empty root gives an empty text, and the address in iconUrl then begins with
        // the pets folder.
        if (auto root = core->getFlashVar("dtaSandbox"); root && !root->empty()) return *root;
    }
    return "";
}

}  // namespace

PetModel::PetModel(core::ICore* core) : core_(core) {}

void PetModel::resetToInitialValues() {
    ModelWithId::resetToInitialValues();
    backpack_ = -1;
    name_.clear();
    label_ = "empty";
    // -1 marks values not read yet and differs from the 0 that a missing field gives on a load.
    gender_ = happiness_ = health_ = hunger_ = illness_ = -1;
    adoptionDate_ = actionDate_ = 0;
    roomId_ = x_ = y_ = rotation_ = size_ = -1;
    active_ = false;
    classId_ = skeletonId_ = -1;
    mood_.reset();
    // A new object is made instead of emptying the old one, so whoever still holds the old
    // clothing sees no change.
    clothing_ = std::make_shared<PetClothing>();
    // The cached description belongs to the former static id and must not survive into the pet's
    // next use.
    staticModel_.reset();
}

// Ends both full loads. illness_ must already be set, because the mood is computed from it here.
// The clothing is emptied and bound to the new id and backpack, so items have to be filled in
// after a load, not before.
void PetModel::fillCommon(int id, int backpack, std::string name, int happiness, int health, int hunger) {
    setId(id);
    backpack_ = backpack;
    name_ = std::move(name);
    happiness_ = happiness;
    health_ = health;
    hunger_ = hunger;
    label_ = name_;
    mood_.setMood(illness_, health_, hunger_, happiness_);
    clothing_->initialize(this->id(), backpack_);
}

void PetModel::setDataFromObject(const Value& source) {
    // staticId is used when its text starts with an integer, so "12abc" gives 12; otherwise class
    // is used, and 0 when that is missing too.
    if (auto staticId = L::wholeNumberReal(at(source, "staticId")))
        setStaticId(*staticId);
    else
        setStaticId(whole(source, "class"));
    gender_ = whole(source, "gender");
    illness_ = whole(source, "illness");
    adoptionDate_ = readPetDate(at(source, "adoptionDate"));
    actionDate_ = readPetDate(at(source, "actionDate"));
    roomId_ = whole(source, "room_DbId");
    x_ = whole(source, "location_X");
    y_ = whole(source, "location_Y");
    rotation_ = whole(source, "rotation");
    size_ = whole(source, "size");
    fillCommon(whole(source, "id"), whole(source, "backpack"), L::text(at(source, "name")).value_or(""),
               whole(source, "happiness"), whole(source, "health"), whole(source, "hunger"));
}

// The class id doubles as the static id. illness_ is left as it was, so for a pet fresh from a
// reset the mood is computed as not ill.
void PetModel::setDataFromObject(const amf::WPet& source) {
    active_ = source.active();
    classId_ = source.classId();
    skeletonId_ = source.skeletonId();
    setStaticId(classId_);
    fillCommon(source.id(), source.backpack(), source.name(), source.happiness(), source.health(), source.hunger());
}

void PetModel::updateOnHttpResponse(const Value& source) {
    auto sourceId = L::wholeNumberReal(at(source, "id"));
    // An entry for another pet is ignored; one without an id fits only a pet with id 0. The id is
    // compared as a real, so one too large for 32 bits cannot match by wrapping.
    if (sourceId.value_or(0) != id()) return;
    illness_ = whole(source, "illness");
    happiness_ = whole(source, "happiness");
    health_ = whole(source, "health");
    hunger_ = whole(source, "hunger");
    afterUpdate();
}

// Name, backpack and clothing are kept, unlike in a full load.
void PetModel::updateOnHttpResponse(const amf::WPet& source) {
    if (source.id() != id()) return;
    active_ = source.active();
    classId_ = source.classId();
    skeletonId_ = source.skeletonId();
    setStaticId(classId_);
    happiness_ = source.happiness();
    health_ = source.health();
    hunger_ = source.hunger();
    afterUpdate();
}

void PetModel::afterUpdate() {
    mood_.setMood(illness_, health_, hunger_, happiness_);
    auto device = ServiceUtilityAccessor::DEVICE_DATA_SERVICE;
    // Only the active pet of a device is stored. The values and the mood are already updated here,
    // so the row holds the new state.
    if (device && device->isDevice() && active_) writeToLocalDatabase();
}

const char* PetModel::createPetInfoStatement() { return petInfoTable().create; }
const char* PetModel::updatePetInfoStatement() { return petInfoTable().update; }
const char* PetModel::insertPetInfoStatement() { return petInfoTable().insert; }

void PetModel::writeToLocalDatabase() {
    auto storage = ServiceUtilityAccessor::LOCAL_STORAGE_SERVICE;
    if (!storage) {
        base::Report::TRACE_INFO(*this, "Failed to update pet info in the local database");
        return;
    }
    // The row belongs to the session's user; an id that is not a decimal
    // integer names no row.
    std::optional<std::int64_t> userId;
    if (auto transport = ServiceUtilityAccessor::TRANSPORT_HTTP_SERVICE) userId = decimalUserId(transport->userId());
    if (!userId) {
        base::Report::TRACE_INFO(*this, "Failed to update pet info in the local database: no user id");
        return;
    }
    using Parameters = localStorageService::interfaces::ILocalStorageService::Parameters;
    Parameters params{{"userId", *userId},       {"petId", std::int64_t{id()}},
                      {"petClassId", std::int64_t{classId_}}, {"skeletonId", std::int64_t{skeletonId_}},
                      {"petName", name_},        {"happiness", std::int64_t{happiness_}},
                      {"hunger", std::int64_t{hunger_}},       {"health", std::int64_t{health_}}};
    // The record may be pooled and refilled before the answers come, so the
    // answers keep only what they need.
    std::shared_ptr<const PetModel> self = weak_from_this().lock();
    // self is empty when no shared pointer owns this pet, and the answer is then not traced.
    // Otherwise the capture keeps the pet alive for as long as the writer keeps the callback.
    petRowWriter().write(storage, std::move(params), [self](const char* text) {
        if (self) base::Report::TRACE_INFO(*self, text);
    });
}

std::shared_ptr<staticDataService::interfaces::IPetStaticModel> PetModel::staticModel() const {
    // Only a found description is cached. While the static data service or the entry is missing,
    // the result is null and the next call looks again.
    if (staticModel_) return staticModel_;
    auto data = ServiceUtilityAccessor::STATICDATA_SERVICE;
    if (!data) return nullptr;
    if (auto pets = data->getPetsDescription()) staticModel_ = pets->getItemById(staticId());
    return staticModel_;
}

std::string PetModel::iconUrl() const {
    // The description decides the address when there is one. Otherwise it is built from the
    // folder, the static id and the mood, so for static id 7 it ends in 7/, the mood's text and
    // the file extension.
    if (auto description = staticModel()) return description->getIconUrlByMood(mood());
    return rootFolder(core_) + std::string(ModelServiceConstants::PETS_FOLDER) + std::to_string(staticId()) + "/" +
           mood() + std::string(staticDataService::interfaces::Constants::FILE_EXTENSION_WITH_DOT);
}

// Makes a new record on each call, so changing it does not touch this pet. Fields not set below
// keep the record's own defaults.
std::shared_ptr<amf::WPet> PetModel::wPet() const {
    auto record = std::make_shared<amf::WPet>();
    record->setField("active", active_);
    record->setField("backpack", backpack_);
    record->setField("classId", classId_);
    record->setField("happiness", happiness_);
    record->setField("health", health_);
    record->setField("hunger", hunger_);
    record->setField("id", id());
    return record;
}


// ---- collection -------------------------------------------------------

namespace {

// The id under which a reply entry is looked up: its whole number, 0 when
// missing.
int entryId(const Value& entry) { return L::wholeNumberOr0(L::member(entry, "id")); }
int entryId(const std::shared_ptr<amf::WPet>& entry) { return entry ? entry->id() : 0; }

}  // namespace

PetsCollection::PetsCollection(core::ICore* core, std::string serviceName, Dispatch dispatch)
    : core_(core), serviceName_(std::move(serviceName)), dispatch_(std::move(dispatch)) {
    // New records are made here as PetModel, which is what the cast in newPet depends on.
    setItemClass([core] { return std::make_shared<PetModel>(core); });
}

PetsCollection::PetPtr PetsCollection::newPet() { return std::dynamic_pointer_cast<PetModel>(getNewItemInstance()); }

// The event carries current_ as it is at this moment; without a dispatch function nothing is sent.
void PetsCollection::announce(const char* identifier) {
    PetModelEvent event(core_, serviceName_, identifier, current_);
    if (dispatch_) dispatch_(event);
}

PetsCollection::PetPtr PetsCollection::currentPetModel() {
    // A getter with effects: while the bridge is connected, each call reads the host's pet,
    // refreshes or creates the held one and makes it current. If the host gives no object, the pet
    // known so far is kept. No event is sent.
    if (bridgeConnected() && host_.getCurrentPet) {
        if (auto hostPet = host_.getCurrentPet(); hostPet && hostPet->is_object()) {
            const int id = entryId(*hostPet);
            PetPtr pet = typedItemById<PetModel>(id);
            if (!pet) {
                pet = newPet();
                pet->setDataFromObject(*hostPet);
                // The new pet is entered by id only, not in items_, so its place in the list stays
                // open until getItems learns it.
                map_[id] = pet;
            } else {
                pet->setDataFromObject(*hostPet);
            }
            current_ = pet;
        }
    }
    return current_;
}

std::string PetsCollection::getCurrentPetClothing() {
    if (bridgeConnected() && host_.getCurrentPetClothing) return host_.getCurrentPetClothing();
    return "";
}

void PetsCollection::setData(const Value& hostPets) {
    if (!hostPets.is_array()) return;
    for (const auto& entry : hostPets) {
        // A held pet is refilled in place, so pointers to it elsewhere see the new data. Pets
        // missing from the host's list are not removed.
        if (PetPtr held = typedItemById<PetModel>(entryId(entry))) {
            held->setDataFromObject(entry);
            continue;
        }
        PetPtr pet = newPet();
        pet->setDataFromObject(entry);
        addItem(pet);
    }
}

abstract::AbstractCollection::RecordList PetsCollection::getItems(int start, int count) {
    if (bridgeConnected() && host_.getPets) {
        if (auto page = host_.getPets(start, count); page && page->is_array()) {
            for (std::size_t i = 0; i < page->size(); ++i) {
                const Value& entry = (*page)[i];
                const int id = entryId(entry);
                PetPtr pet = typedItemById<PetModel>(id);
                if (!pet) {
                    pet = newPet();
                    map_[id] = pet;
                }
                pet->setDataFromObject(entry);
                // The place in the list follows the host's paging: with start 10, the third entry
                // (i = 2) belongs at 12. A negative start counts as 0.
                const std::size_t position = static_cast<std::size_t>(start < 0 ? 0 : start) + i;
                // A pet already listed keeps its place; its data was refreshed above.
                if (std::find(items_.begin(), items_.end(), pet) != items_.end()) continue;
                // Growing the list to reach the position can leave empty slots before it: an empty
                // list asked from 10 on gets null entries at 0 to 9. Code that walks items_ must
                // expect them.
                if (items_.size() <= position) items_.resize(position + 1);
                items_[position] = pet;
            }
        }
    }
    return abstract::AbstractCollection::getItems(start, count);
}

std::vector<std::shared_ptr<interfaces::IPetModel>> PetsCollection::getPets(int start, int count) {
    std::vector<std::shared_ptr<interfaces::IPetModel>> out;
    // The cast turns a null entry into a null pointer, which is passed on, so the result keeps the
    // length of the page.
    for (const auto& r : getItems(start, count)) out.push_back(std::dynamic_pointer_cast<PetModel>(r));
    return out;
}

std::vector<std::shared_ptr<interfaces::IPetModel>> PetsCollection::getPetsByIds(const std::vector<int>& ids) const {
    std::vector<std::shared_ptr<interfaces::IPetModel>> out;
    for (const auto& r : getItemsByIds(ids)) out.push_back(std::dynamic_pointer_cast<PetModel>(r));
    return out;
}

void PetsCollection::updatePetModel() {
    updatingFromHost_ = true;
    std::optional<Value> hostPet;
    if (bridgeConnected() && host_.getCurrentPet) hostPet = host_.getCurrentPet();
    // A host pet that is not held, or no host pet at all, counts as a change
    // of pet: the next currentPet read takes it over.
    PetPtr held = hostPet && hostPet->is_object() ? typedItemById<PetModel>(entryId(*hostPet)) : nullptr;
    announce(held && held == current_ ? PetModelEvent::MODEL_UPDATE_PET : PetModelEvent::MODEL_CHANGE_PET);
}

// With isCurrent the first entry alone counts and becomes the current pet. Without it, the entries
// only add pets not held yet; held ones are left as they are, and nothing is announced.
template <class Entry>
void PetsCollection::updateEntries(const std::vector<Entry>& entries, bool isCurrent,
                                   const std::optional<std::vector<std::shared_ptr<amf::WBasicItem>>>& clothing) {
    const std::size_t taken = isCurrent ? std::min<std::size_t>(1, entries.size()) : entries.size();
    for (std::size_t i = 0; i < taken; ++i) {
        const Entry& entry = entries[i];
        if constexpr (std::is_same_v<Entry, std::shared_ptr<amf::WPet>>) {
            // A null record is skipped before entryId, which would give it id 0 and create a pet
            // for it.
            if (!entry) continue;
        }
        const int id = entryId(entry);
        PetPtr pet = typedItemById<PetModel>(id);
        if (!pet) {
            pet = newPet();
            if constexpr (std::is_same_v<Entry, Value>) pet->setDataFromObject(entry);
            else pet->setDataFromObject(*entry);
            addItem(pet);
            // A reply entry without an id is kept under 0.
            map_[id] = pet;
        }
        if (!isCurrent) continue;
        // Decided before current_ is replaced, because it selects the event below. Having no
        // current pet yet counts as a change.
        const bool changed = !current_ || current_->id() != pet->id();
        if (changed) current_ = pet;
        // Also run for a pet just created: the load has set its values, and this call adds
        // afterUpdate, which may store the row.
        if constexpr (std::is_same_v<Entry, Value>) pet->updateOnHttpResponse(entry);
        else pet->updateOnHttpResponse(*entry);
        if (changed) {
            // Clothing is taken over on a change of pet only, and before the announcement, so
            // listeners find the new pet dressed. It must come after the load, which empties the
            // clothing.
            if (clothing) pet->clothing()->populateCleanOnAMFResponse(*clothing);
            announce(PetModelEvent::MODEL_CHANGE_PET);
        } else {
            announce(PetModelEvent::MODEL_UPDATE_PET);
        }
    }
}

void PetsCollection::updateOnHttpResponse(const std::vector<Value>& entries, bool isCurrent,
                                          const std::optional<std::vector<std::shared_ptr<amf::WBasicItem>>>& clothing) {
    updateEntries(entries, isCurrent, clothing);
}

void PetsCollection::updateOnHttpResponse(const std::vector<std::shared_ptr<amf::WPet>>& entries, bool isCurrent,
                                          const std::optional<std::vector<std::shared_ptr<amf::WBasicItem>>>& clothing) {
    updateEntries(entries, isCurrent, clothing);
}

void PetsCollection::updatePetOnAMFEvents(const std::vector<std::shared_ptr<rt::remoting::Record>>& events) {
    for (const auto& record : events) {
        auto update = std::dynamic_pointer_cast<amf::WPetUpdateEvent>(record);
        // Other kinds of records in the list are passed over, and without a current pet there is
        // nothing to update.
        if (!update || !current_) continue;
        // The pet compares the ids itself, so a record about another pet does not overwrite the
        // current one.
        if (auto pet = update->pet()) current_->updateOnHttpResponse(*pet);
        announce(PetModelEvent::MODEL_UPDATE_PET);
    }
}

void PetsCollection::updateClothingOnAMFEvents(const std::vector<std::shared_ptr<rt::remoting::Record>>& events) {
    PetPtr pet = currentPetModel();
    if (!pet || !pet->clothing()) return;
    // Announced once for the whole list, and only if an item was really added or removed.
    if (pet->clothing()->updateOnAMFEvents(events)) announce(PetModelEvent::MODEL_CHANGE_CLOTHING);
}

void PetsCollection::clear(bool returnToPool) {
    // The current pet is let go before the records may return to the pool, so current_ cannot
    // point to a record that is reused for another pet.
    current_.reset();
    abstract::AbstractCollection::clear(returnToPool);
}

}  // namespace services::modelService
