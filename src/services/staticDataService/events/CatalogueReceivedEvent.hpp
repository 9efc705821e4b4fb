/*
 * Carries the item list that answers a catalogue request, together with an outcome type chosen by
 * the sender. The list is taken by value, moved in at construction and then only read.
 */
#pragma once
// The answer to a catalogue request of the static-data service.

#include <memory>

#include "serviceBase/ServiceEventBase.hpp"
#include "services/staticDataService/interfaces/IStaticDataService.hpp"

namespace services::staticDataService::events {

class CatalogueReceivedEvent : public serviceBase::ServiceEventBase {
public:
    // The outcome is told by the event type alone; an empty list does not by itself mean failure,
    // since the constructor accepts one with either type.
    static constexpr const char* CATALOGUE_RECEIVED_SUCCESS = "CATALOGUE_RECEIVED_SUCCESS";
    static constexpr const char* CATALOGUE_RECEIVED_FAILURE = "CATALOGUE_RECEIVED_FAILURE";

    CatalogueReceivedEvent(core::ICore* core, std::string serviceName, std::string type, rt::Object* target,
                           interfaces::ItemList catalogue = {})
        : ServiceEventBase(core, std::move(serviceName), std::move(type), target), catalogue_(std::move(catalogue)) {}

    // The reference is valid only as long as this event lives; copy the list to keep it longer.
    const interfaces::ItemList& catalogue() const { return catalogue_; }

    // The copy gets its own vector, but its shared pointers lead to the same item models.
    std::unique_ptr<rt::Event> clone() const override {
        return std::make_unique<CatalogueReceivedEvent>(coreReference(), contentName(), eventIdentifier(),
                                                        vessaTarget(), catalogue_);
    }

private:
    interfaces::ItemList catalogue_;
};

}  // namespace services::staticDataService::events
