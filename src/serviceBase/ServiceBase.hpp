#pragma once
// The base of every service. One instance per service class: a second one
// fails in its constructor. Listener registration and dispatch go through
// the event bus, bound at coreInit; before that listeners are lost.
//
//   class ErrorService : public serviceBase::ServiceBase, public IErrorService {
//   public:
//       ErrorService() : ServiceBase(typeid(ErrorService)) { setServiceVersion("1.0.0 - ..."); }
//   };

#include <memory>
#include <string>
#include <typeinfo>

#include "base/Base.hpp"
#include "serviceBase/IServiceBase.hpp"

namespace services::eventDispatcherService::interfaces {
class IEventDispatcherService;
}

namespace serviceBase {

class ServiceEventBase;

class ServiceBase : public base::Base, public virtual IServiceBase {
public:
    // serviceClass: the service's own class. Throws base::FrameworkError
    // "Service (<qualified name>) could not be instansiated more than once."
    // while another instance of that class exists.
    explicit ServiceBase(const std::type_info& serviceClass);
    ~ServiceBase() override;

    // Base's coreInit, then binds the event bus.
    void coreInit() final;
    // Reports ready at once (a service with asynchronous set-up overrides
    // it and calls _readyCallback itself).
    void init() override;

    void addEventListener(const std::string& type, rt::Callback listener, bool useCapture = false,
                          int priority = 0, bool useWeakReference = false) override;
    void removeEventListener(const std::string& type, const rt::Callback& listener,
                             bool useCapture = false) override;
    // Sends a service event through the bus; false while the bus is not bound.
    bool dispatchEvent(ServiceEventBase& event);
    // Other events keep the ordinary dispatching of the display container.
    using rt::DisplayObject::dispatchEvent;

    std::string serviceName() const override { return apiName(); }
    int serviceId() const override { return id(); }
    std::string serviceVersion() const override { return version(); }
    void setServiceVersion(std::string version) override { setVersion(std::move(version)); }
    std::shared_ptr<IServiceObjectBase> serviceObject() override { return nullptr; }

protected:
    // The bus; null before coreInit or when none runs.
    std::shared_ptr<services::eventDispatcherService::interfaces::IEventDispatcherService> eventDispatcherService() const;

private:
    const std::type_info& serviceClass_;
    // Weak: the bus is itself a service and binds itself.
    std::weak_ptr<services::eventDispatcherService::interfaces::IEventDispatcherService> eventDispatcherService_;
};

} // namespace serviceBase
