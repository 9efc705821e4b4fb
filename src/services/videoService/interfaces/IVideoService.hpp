/*
 * Declares the abstract contract between a video service, the stream objects it hands out and the
 * client behind each stream. A caller asks the service for a stream, drives playback through that
 * object and reaches the client with getClient. The client answers questions about the media and
 * takes its cue point and metadata notices.
 */
#pragma once
// The video service's contract and its stream objects. No build carries
// the service.

#include <any>
#include <cstdint>
#include <memory>
#include <string>

#include "contracts/InterfaceName.hpp"
#include "serviceBase/IServiceBase.hpp"
#include "serviceBase/IServiceObjectBase.hpp"

namespace core {
class ICore;
}
namespace rt {
class Object;
}

namespace services::videoService::interfaces {

class IMediaStreamClient {
public:
    DORVEL_INTERFACE(IMediaStreamClient);
    virtual ~IMediaStreamClient() = default;

    virtual double duration() const = 0;
    virtual std::uint32_t width() const = 0;
    virtual std::uint32_t height() const = 0;
    // The payload is untyped: std::any_cast succeeds only with the exact type that was stored, so
    // the sender and the implementer must agree on it.
    virtual void onCuePoint(const std::any& info) = 0;
    virtual std::uint32_t framerate() = 0;
    virtual void onMetaData(const std::any& info) = 0;
};

class IMediaStreamObject : public virtual serviceBase::IServiceObjectBase {
public:
    DORVEL_INTERFACE(IMediaStreamObject);

    virtual std::shared_ptr<IMediaStreamClient> getClient() = 0;
    virtual double currentStreamPosition() const = 0;
    virtual double duration() const = 0;
    virtual void setName(const std::string& name) = 0;
    // The runtime's network stream that plays the media.
    virtual std::shared_ptr<rt::Object> getStream() = 0;
    virtual void seek(double position) = 0;
    virtual void destroy() = 0;
    virtual std::string name() const = 0;
    virtual void play(const std::string& name) = 0;
    virtual void pause() = 0;
};

class IVideoService : public virtual serviceBase::IServiceBase {
public:
    DORVEL_INTERFACE(IVideoService);

    virtual void destroy() = 0;
    // The default for flag is taken from the static type of the call, so an override that declares
    // another default would make the value depend on the pointer used.
    virtual std::shared_ptr<IMediaStreamObject> videoStream(core::ICore* core, const std::string& first,
                                                            const std::string& second, bool flag = false) = 0;
};

} // namespace services::videoService::interfaces
