#pragma once
// The dialogue service's reader of server system messages. The game server
// may attach system messages to any reply; each one comes up as an
// informational, system-modal popup, with an icon when the message names
// one:
//
//   form-post and RPC replies (parsed-XML model):
//     <user><sysMsgQueue><sysMsg t="..." m="..." i="..."/>...</sysMsgQueue>...</user>
//     title t and message m URI-encoded with "+" for a blank; icon i plain.
//     Nothing comes unless the first sysMsgQueue holds a sysMsg.
//   remote-object replies: the list sysMsgQueue of records {t, m, i}, all
//     plain text.
//
// Replies left as plain text are skipped. The icon of a message is added at
// (12, 12) once its popup's skin is laid out; it must name a picture (png,
// jpg, jpeg or gif) inside the application folder or at an https address:
// anything else, and any path of 3 characters or fewer, is not loaded.
//
// The listener is registered on the bus directly under the transport
// service's module name, so it is in place whether or not the transport
// service has already had its own coreInit (both start in load stage 2).

#include <map>
#include <string>

#include "runtime/data/Json.hpp"
#include "serviceBase/ServiceObjectBase.hpp"

namespace services::systemDialogueService {

class HTTPDialogues : public serviceBase::ServiceObjectBase {
public:
    HTTPDialogues(core::ICore* core, const std::string& serviceName);
    ~HTTPDialogues() override;

    // Whether a server-given icon path may be loaded: a picture file inside
    // the application folder or at an https address.
    static bool isSafeIconPath(const std::string& path);

    // Icon paths waiting for their popup's skin, by the popup's unique id.
    const std::map<std::string, std::string>& iconTable() const { return icons_; }

private:
    void onReceiveCompleted(rt::Event& event);
    void readFormPostReply(const rt::json::Value& reply);
    void readRemoteObjectReply(const rt::json::Value& reply);
    void show(const std::string& title, const std::string& message, const std::string& icon);
    std::string decode(const std::string& text);
    void onSkinLoaded(rt::Event& event);

    std::string transportName_;
    std::map<std::string, std::string> icons_;
};

} // namespace services::systemDialogueService
