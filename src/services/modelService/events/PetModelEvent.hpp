#pragma once
// Changes of the current pet and of its clothing. Sent through the model
// service, so the bus identifiers begin with "ModelService_".

#include <memory>

#include "serviceBase/ServiceEventBase.hpp"
#include "services/modelService/interfaces/IPetModel.hpp"

namespace services::modelService::events {

class PetModelEvent : public serviceBase::ServiceEventBase {
public:
    // Another pet became the current pet.
    static constexpr const char* MODEL_CHANGE_PET = "MODEL_CHANGE_PET";
    // The current pet's state was updated.
    static constexpr const char* MODEL_UPDATE_PET = "MODEL_UPDATE_PET";
    // The current pet's worn clothing changed.
    static constexpr const char* MODEL_CHANGE_CLOTHING = "MODEL_CHANGE_CLOTHING";

    // petModel: the current pet when sent (possibly none), also the target.
    PetModelEvent(core::ICore* core, std::string serviceName, std::string type,
                  std::shared_ptr<interfaces::IPetModel> petModel)
        : ServiceEventBase(core, std::move(serviceName), std::move(type),
                           dynamic_cast<rt::Object*>(petModel.get())),
          petModel_(std::move(petModel)) {}

    const std::shared_ptr<interfaces::IPetModel>& petModel() const { return petModel_; }

    std::unique_ptr<rt::Event> clone() const override {
        return std::make_unique<PetModelEvent>(coreReference(), contentName(), eventIdentifier(), petModel_);
    }

private:
    std::shared_ptr<interfaces::IPetModel> petModel_;
};

}  // namespace services::modelService::events
