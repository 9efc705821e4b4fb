#pragma once
// A plain event that does not travel through the bus. It keeps a copy of
// two members of the object it is made with: data1 (none when the object
// has none or it is false, zero, NaN or empty) and function1 ("0" when the
// object has none).

#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "runtime/events/Event.hpp"
#include "serviceBase/IServiceEvent.hpp"

namespace serviceBase {

class ServiceEvent : public rt::Event, public IServiceEvent {
public:
    explicit ServiceEvent(std::string type = "", const nlohmann::json& object = nullptr, bool bubbles = false,
                          bool cancelable = false);

    std::string SERVICE_LOADED_EVENT() const override { return "SERVICE_LOADED_EVENT"; }
    std::string SERVICE_UNLOADED_EVENT() const override { return "SERVICE_UNLOADED_EVENT"; }

    // data1; none when the object had no truthy data1.
    const std::optional<nlohmann::json>& getServiceData() const { return data1_; }
    // function1 as text; "0" when the object had none.
    std::string getServiceFunction() const;

    // The same type and data.
    std::unique_ptr<rt::Event> clone() const override;

private:
    std::optional<nlohmann::json> data1_;
    nlohmann::json function1_ = 0;
};

} // namespace serviceBase
