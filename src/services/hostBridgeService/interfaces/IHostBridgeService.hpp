#pragma once
// The bridge to an old host movie on the web, which holds the player's
// world (user, pets, dock items, rooms, friends) and its own arcade. The
// framework asks the old host to run named tasks ("group::task", as
// "modelTasks::getUserData") and receives their results.
//
// Only the contract exists: no build carries a HostBridgeService module
// and no module list names one, so every accessor slot of this type stays
// empty and a lookup by this interface yields nothing. Callers must be
// ready for that.
//
// Events, plain service events raised through the bus under the bridge's
// module name (listeners register on the bridge service itself): CONNECTED
// when the old host has connected, RECONNECTED when it has connected again
// after a loss.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "runtime/data/Json.hpp"
#include "serviceBase/IServiceBase.hpp"

namespace services::hostBridgeService::interfaces {

// A task's arguments, and the reply record of a synchronous call, whose
// member "result" holds the task's result.
using TaskArguments = std::vector<rt::json::Value>;
using TaskReply = rt::json::Value;

class IHostBridgeService : public virtual serviceBase::IServiceBase {
public:
    DORVEL_INTERFACE(IHostBridgeService);

    static constexpr const char* CONNECTED = "CONNECTED";
    static constexpr const char* RECONNECTED = "RECONNECTED";

    // Task groups that callers use.
    static constexpr const char* MODEL_TASKS = "modelTasks";
    static constexpr const char* MODEL_SYNCH_TASKS = "modelSynchTasks";
    static constexpr const char* CUSTOM_TASKS = "customTasks";
    static constexpr const char* NAPI = "napi";
    static constexpr const char* ARCADE = "arcade";

    // Starts the bridge.
    virtual void start() = 0;
    // Shows the framework's content inside the old host; true when done.
    virtual bool showFrameworkContent() = 0;
    // Asks the old host to run the task; the callback later receives the
    // reply. True when the call was sent.
    virtual bool callAsynchronous(const void* caller, const std::string& task, const TaskArguments& arguments,
                                  std::function<void(const TaskReply& reply)> callback) = 0;
    // Whether the old host is connected now.
    virtual bool connected() const = 0;
    // Hides the framework's content inside the old host; true when done.
    virtual bool hideFrameworkContent() = 0;
    // Runs the task in the old host at once: its reply, or nothing when the
    // call failed. The caller object identifies the asking side.
    virtual std::optional<TaskReply> callSynchronous(const void* caller, const std::string& task,
                                                     const std::optional<TaskArguments>& arguments) = 0;
};

} // namespace services::hostBridgeService::interfaces

namespace services::hostBridgeService {
using interfaces::IHostBridgeService;
}
