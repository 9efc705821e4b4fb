#pragma once
// The events of the model service and its user model. They travel through
// the service, so their bus identifiers begin with "ModelService_".

#include <memory>

#include "serviceBase/ServiceEventBase.hpp"
#include "services/modelService/amf/Records.hpp"
#include "services/modelService/interfaces/IUserModel.hpp"

namespace services::modelService::events {

// CONFIG_READY: a load reply brought a server configuration record, which
// travels as the target.
class ModelEvent : public serviceBase::ServiceEventBase {
public:
    static constexpr const char* CONFIG_READY = "CONFIG_READY";

    ModelEvent(core::ICore* core, std::string serviceName, std::string type, std::shared_ptr<amf::WConfig> config)
        : ServiceEventBase(core, std::move(serviceName), std::move(type), config.get()), config_(std::move(config)) {}

    const std::shared_ptr<amf::WConfig>& config() const { return config_; }

    std::unique_ptr<rt::Event> clone() const override {
        return std::make_unique<ModelEvent>(coreReference(), contentName(), eventIdentifier(), config_);
    }

private:
    std::shared_ptr<amf::WConfig> config_;
};

class UserModelEvent : public serviceBase::ServiceEventBase {
public:
    static constexpr const char* MODEL_UPDATE_USER = "MODEL_UPDATE_USER";
    static constexpr const char* ADVENTURE_PARK_DIGS_CHANGED = "ADVENTURE_PARK_DIGS_CHANGED";
    static constexpr const char* ADVENTURE_USER_STATUS_CHANGED = "ADVENTURE_USER_STATUS_CHANGED";

    // target: the user record as a runtime object (the same record).
    UserModelEvent(core::ICore* core, std::string serviceName, std::string type, interfaces::IUserModel* userModel,
                   rt::Object* target)
        : ServiceEventBase(core, std::move(serviceName), std::move(type), target), userModel_(userModel) {}

    interfaces::IUserModel* userModel() const { return userModel_; }

    std::unique_ptr<rt::Event> clone() const override {
        return std::make_unique<UserModelEvent>(coreReference(), contentName(), eventIdentifier(), userModel_,
                                                vessaTarget());
    }

private:
    interfaces::IUserModel* userModel_;
};

}  // namespace services::modelService::events
