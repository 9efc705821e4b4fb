/*
 * Listens on the event bus for completed transport replies and turns the system messages attached
 * to them into popups. Each reply goes by its request type to one of two readers, which walk its
 * message list and pass title, text and icon path to show. An accepted icon path waits in icons_
 * under the window's unique id until that window reports its skin loaded; onSkinLoaded then takes
 * the entry out and adds the icon.
 */
#include "services/systemDialogueService/HTTPDialogues.hpp"

#include <algorithm>
#include <cctype>

#include "contracts/eventBus/IEventDispatcherService.hpp"
#include "runtime/data/UriText.hpp"
#include "runtime/fs/AppFolder.hpp"
#include "services/systemDialogueService/ServiceUtilityAccessor.hpp"
#include "services/systemDialogueService/events/SkinLoadedEvent.hpp"
#include "services/systemDialogueService/interfaces/IServerReplyEvent.hpp"

namespace services::systemDialogueService {

using events::SkinLoadedEvent;
using interfaces::IServerReplyEvent;

namespace {

// The text of a member, or "" when it is missing or not a text.
std::string textOf(const rt::json::Value& node, const char* key) {
    if (!node.is_object()) return "";
    const auto it = node.find(key);
    return it != node.end() && it->is_string() ? it->get<std::string>() : "";
}

// A list member (an XML node's child elements, a record's list), or null.
const rt::json::Value* listOf(const rt::json::Value& node, const char* key) {
    // The pointer returned refers into the reply itself, so it holds only as long as the reply
    // does. Null covers a non-object node, a missing key and a member that is not an array.
    if (!node.is_object()) return nullptr;
    const auto it = node.find(key);
    return it != node.end() && it->is_array() ? &*it : nullptr;
}

std::string lower(std::string text) {
    // The cast to unsigned char matters because tolower is undefined for negative values, which
    // bytes above 127 have where char is signed.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

HTTPDialogues::HTTPDialogues(core::ICore* core, const std::string& serviceName) : ServiceObjectBase(core, serviceName) {
    const auto transport = ServiceUtilityAccessor::TRANSPORT_HTTP_SERVICE;
    const auto bus = eventDispatcherService();
    // Leaving here keeps transportName_ empty, which tells the destructor that there is no
    // listener to remove.
    if (!transport || !bus) {
        traceOut("(HTTPDialogues) No transport service: server system messages are not shown");
        return;
    }
    transportName_ = transport->apiName();
    bus->addServiceListener(transportName_, IServerReplyEvent::RECEIVE_COMPLETED,
                            rt::Callback(this, &HTTPDialogues::onReceiveCompleted));
}

HTTPDialogues::~HTTPDialogues() {
    if (transportName_.empty()) return;
    if (const auto bus = eventDispatcherService())
        (void)bus->performServiceListenerAction(bus->REMOVE_LISTENER_ACTION(), transportName_,
                                                IServerReplyEvent::RECEIVE_COMPLETED,
                                                rt::Callback(this, &HTTPDialogues::onReceiveCompleted));
}

// Judges the path by its text alone, without opening the file. The extension is compared in lower
// case, so "art/Star.PNG" passes this step, while "a.png?v=1" fails because its extension reads as
// "png?v=1".
bool HTTPDialogues::isSafeIconPath(const std::string& path) {
    const auto slash = path.find_last_of('/');
    const auto dot = path.rfind('.');
    // A dot before the last slash belongs to a folder name: in "v1.2/star" the dot is at 2 and the
    // slash at 4, so the file has no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
    const std::string extension = lower(path.substr(dot + 1));
    if (extension != "png" && extension != "jpg" && extension != "jpeg" && extension != "gif") return false;
    // The prefix is 8 characters long, so the size test asks for something after it. Paths without
    // it must not be URLs and must resolve inside the application folder.
    if (lower(path.substr(0, 8)) == "https://") return path.size() > 8;
    return !rt::fs::isUrl(path) && rt::fs::resolveInApp(path).has_value();
}

void HTTPDialogues::onReceiveCompleted(rt::Event& event) {
    const auto* reply = dynamic_cast<const IServerReplyEvent*>(&event);
    if (!reply) return;
    const rt::json::Value& attachment = reply->getAttachment();
    // Both readers rely on this check; readFormPostReply calls find on the reply without testing
    // its type again.
    if (attachment.is_string() || !attachment.is_object()) return;
    if (reply->requestType() == IServerReplyEvent::REQUEST_TYPE_AMF) {
        readRemoteObjectReply(attachment);
    } else {
        readFormPostReply(attachment);
    }
}

void HTTPDialogues::readFormPostReply(const rt::json::Value& reply) {
    const auto user = reply.find("user");
    if (user == reply.end()) return;
    const rt::json::Value* queues = listOf(*user, "sysMsgQueue");
    if (!queues || queues->empty()) return;
    const rt::json::Value* first = listOf(queues->front(), "sysMsg");
    if (!first || first->empty()) return;
    for (const auto& queue : *queues) {
        const rt::json::Value* messages = listOf(queue, "sysMsg");
        // A later queue without a message list is skipped, and the ones after it are still read.
        if (!messages) continue;
        for (const auto& message : *messages)
            show(decode(textOf(message, "t")), decode(textOf(message, "m")), textOf(message, "i"));
    }
}

// The texts go to show without decode, so a "+" or "%" in them appears as written.
void HTTPDialogues::readRemoteObjectReply(const rt::json::Value& reply) {
    const rt::json::Value* queue = listOf(reply, "sysMsgQueue");
    if (!queue) return;
    for (const auto& message : *queue) show(textOf(message, "t"), textOf(message, "m"), textOf(message, "i"));
}

// Uses the string formatting utility when there is one and the runtime's URI decoder otherwise. On
// the second path "Hi%21+all" first becomes "Hi!+all" and then "Hi! all".
std::string HTTPDialogues::decode(const std::string& text) {
    rt::Result<std::string> decoded = std::string();
    if (const auto strings = ServiceUtilityAccessor::STRING_FORMATTING_UTILITY) {
        decoded = strings->decodeEncodedString(text);
    } else {
        decoded = rt::decodeURIComponent(text);
        if (decoded) std::replace(decoded.value().begin(), decoded.value().end(), '+', ' ');
    }
    if (decoded) return decoded.value();
    // Not valid URI encoding: shown as the server wrote it, so nothing is lost.
    traceOut("(HTTPDialogues) A system message is not valid URI encoding and is shown as written");
    return text;
}

void HTTPDialogues::show(const std::string& title, const std::string& message, const std::string& icon) {
    const auto dialogues = ServiceUtilityAccessor::SYSTEM_DIALOGUE_SERVICE;
    if (!dialogues) return;
    const auto window = dialogues->showPopupMessage(message, title, ISystemDialogueService::POPUP_TYPE_INFORMATIONAL,
                                                    ISystemDialogueService::MODAL_SYSTEM, {}, false);
    // The popup stays up with its text whatever happens to the icon; this return and the next only
    // leave the picture out.
    if (!window || icon.size() <= 3) return;
    if (!isSafeIconPath(icon)) {
        traceOut("(HTTPDialogues) A system message icon is not a picture inside the application or at an https "
                 "address, and is not loaded: " + icon);
        return;
    }
    // The path is stored before the listener is added, so the handler finds it under the same id
    // when the event comes.
    icons_[window->uniqueIdentifier()] = icon;
    window->addEventListener(SkinLoadedEvent::SKIN_LOAD_SUCCESS, rt::Callback(this, &HTTPDialogues::onSkinLoaded));
}

void HTTPDialogues::onSkinLoaded(rt::Event& event) {
    auto* loaded = dynamic_cast<SkinLoadedEvent*>(&event);
    interfaces::IDialogueWindow* window = loaded ? loaded->dialogueWindowRef() : nullptr;
    if (!window) return;
    // The listener comes off before the icon is added, so each popup gets its message icon once.
    window->removeEventListener(SkinLoadedEvent::SKIN_LOAD_SUCCESS, rt::Callback(this, &HTTPDialogues::onSkinLoaded));
    const auto entry = icons_.find(window->uniqueIdentifier());
    if (entry == icons_.end()) return;
    // Copied because erase destroys the string that the entry holds.
    const std::string icon = entry->second;
    icons_.erase(entry);
    window->addIcon(icon, 12, 12, 1);
}

} // namespace services::systemDialogueService
