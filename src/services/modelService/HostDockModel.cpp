/*
 * Answers the dock menu's questions with fixed categories, fixed item ids and random amounts, and
 * reports retrieval through an event. Static descriptions are added from the catalogue when one is
 * there. Retrieval only sets a flag, which switches the displayed items to another list in
 * shuffled order.
 */
#include "services/modelService/HostDockModel.hpp"

#include <algorithm>
#include <cmath>

#include "runtime/platform/Random.hpp"
#include "services/modelService/ServiceUtilityAccessor.hpp"

namespace services::modelService {

HostDockModel::HostDockModel(core::ICore* core, std::string serviceName)
    : ServiceObjectBase(core, std::move(serviceName)) {}

namespace {

// An index in [0, count) from the runtime's random source, so that a seeded
// run shows the same dock.
std::size_t draw(std::size_t count) {
    // With count 10 a random value of 0.37 gives 3. The min keeps a product that reaches count
    // inside the range. count must be at least 1, since count - 1 would wrap around at 0.
    return std::min(static_cast<std::size_t>(std::floor(rt::random() * static_cast<double>(count))), count - 1);
}

} // namespace

int HostDockModel::randomAmount() { return static_cast<int>(draw(10)); }

std::vector<IHostDockModel::DropDownEntry> HostDockModel::getDropDownDataForDock() {
    static const std::pair<const char*, unsigned> categories[] = {
        {BACK_TO_START_CAT, 0xFFFFFF}, {GIFTS, 0xFFDCE4},     {FOOD, 0xDCFFE4},    {CLOTHING, 0xC4FFCF},
        {COUPONS, 0xF1FFDC},           {FURNITURE, 0xCCE6FF}, {OBJECTS, 0xCCD7FF},
    };
    std::vector<DropDownEntry> out;
    for (const auto& [name, color] : categories) out.push_back({name, randomAmount(), color});
    return out;
}

std::vector<IHostDockModel::DisplayedItem> HostDockModel::getDisplayedItemsWithCounts() {
    std::vector<int> ids = retrieved_ ? std::vector<int>{999, 4068, 8708, 8709, 7851, 3566, 6854, 4708, 51661}
                                      : std::vector<int>{999, 999, 8708, 8709, 7851, 7851, 6854, 4708, 5166};
    // Shuffles from the back: each place swaps with a random one at or before it, itself included.
    if (retrieved_)
        for (std::size_t i = ids.size(); i > 1; --i) std::swap(ids[i - 1], ids[draw(i)]);
    std::shared_ptr<staticDataService::interfaces::IItemsDescription> catalogue;
    if (auto data = ServiceUtilityAccessor::STATICDATA_SERVICE) catalogue = data->getItemsDescription();
    std::vector<DisplayedItem> out;
    for (int id : ids) out.push_back({catalogue ? catalogue->getItemById(id) : nullptr, id, randomAmount()});
    return out;
}

void HostDockModel::retrieveItems() {
    // Set before the event goes out, so a listener that asks for the items at once gets the
    // retrieved list.
    retrieved_ = true;
    sendItemsRetrieved();
}

void HostDockModel::sendItemsRetrieved() {
    HostDockEvent event(coreReference(), contentName(), HostDockEvent::ITEMS_RETRIEVED, this, uniqueIdentifier());
    dispatchEvent(event);
}

}  // namespace services::modelService
