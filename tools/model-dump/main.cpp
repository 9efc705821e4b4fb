// model-dump --gateway URL [--web] [--user ID]
//
// Starts the model service against a game server (the stand-in on
// 127.0.0.1:8408 by default), lets it log in and fill its models, then
// prints one JSON object a line on standard output:
//   {"event":"bus","type":T}              every event the service raised
//   {"event":"model","name":N,...}        N: user, login, pets, dock,
//                                         friends, actions, rooms, map, style
// Secrets (password, key, token) are printed as "<redacted>".
// The login is read from the environment, never from the command line:
// MODEL_DUMP_USER_NAME, MODEL_DUMP_PASSWORD, MODEL_DUMP_TOKEN, MODEL_DUMP_KEY.
// Exit 0; 1 on a failed login or reply; 2 on bad arguments.

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <map>
#include <optional>
#include <string>

#include "base/Report.hpp"
#include "fakes/FakeCore.hpp"
#include "runtime/data/Json.hpp"
#include "runtime/loop/EventLoop.hpp"
#include "services/eventDispatcherService/EventDispatcherService.hpp"
#include "services/modelService/ModelService.hpp"
#include "services/modelService/ServiceUtilityAccessor.hpp"
#include "services/modelService/events/DockModelEvent.hpp"
#include "services/modelService/events/ModelEvents.hpp"
#include "services/modelService/events/PetModelEvent.hpp"
#include "services/modelService/events/WorldModelEvents.hpp"
#include "services/modelService/handlers/LocalRows.hpp"
#include "services/timerService/TimerService.hpp"
#include "services/transportService/ServiceUtilityAccessor.hpp"
#include "services/transportService/TransportHTTPService.hpp"
#include "services/transportService/events/LoginReceivedEvent.hpp"
#include "services/transportService/events/TransportHTTPEvent.hpp"
#include "utilities/encryptionUtility/EncryptionUtility.hpp"
#include "utilities/parserUtility/ParserUtility.hpp"
#include "utilities/stringFormattingUtility/StringFormattingUtility.hpp"

namespace {

namespace ms = services::modelService;
namespace ts = services::transportHTTPService;
using Json = rt::json::Value;
// Printed by secret() in place of a value that exists. The value itself never reaches the JSON, so
// a reader learns only whether it was there.
constexpr const char* REDACTED = "<redacted>";

const char* kUsage = "usage: model-dump --gateway URL [--web] [--user ID]\n"
                     "  --gateway URL  the game server (default http://127.0.0.1:8408, the stand-in)\n"
                     "  --web          the web mode (form-post replies) instead of the device mode\n"
                     "  --user ID      the configured user id (a whole number); the world shown is the session's\n"
                     "The login comes from MODEL_DUMP_USER_NAME and MODEL_DUMP_PASSWORD (or MODEL_DUMP_TOKEN);\n"
                     "MODEL_DUMP_KEY is the form-post cipher key. Prints JSON lines; exit 0, 1 on a failed\n"
                     "login or reply, 2 on bad arguments.\n";

// The dump's module host: the configuration values and the device flag of
// the chosen mode.
class DumpCore final : public fakes::FakeCore {
public:
    // Main fills this before the first service starts, so the modules find the chosen mode and the
    // login already in place while they initialise.
    std::map<std::string, std::string> flashVars;
    bool device = true;
    // A missing key gives nullopt, not an empty string. An unset login variable therefore stays
    // distinguishable from one with a value, because main adds the key only when the environment
    // supplies it.
    std::optional<std::string> getFlashVar(const std::string& key) const override {
        auto it = flashVars.find(key);
        return it == flashVars.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
    bool isDevice() const override { return device; }
};

// Wires one module to the core and runs its two start steps in order, coreInit before init. The
// module goes into the core's map by name before either step, so it is registered by the time its
// own initialisation runs. The utility flag picks the map. The optional ready callback is for
// modules that may finish starting later, such as the transport, whose readiness main waits for
// after this returns.
template <class M>
void start(DumpCore& core, const std::shared_ptr<M>& module, const std::string& name, int id, bool utility,
           std::function<void()> ready = {}) {
    // The callback captures ready by value because it can be called after start has returned, when
    // the parameter is gone. The default ready is empty, and calling an empty std::function
    // throws, hence the test.
    module->setBaseProperties(&core, name, id, [ready](const std::string&) {
        if (ready) ready();
    });
    (utility ? core.utilities : core.services)[name] = module;
    module->coreInit();
    module->init();
}

// std::endl flushes after each object, so a program reading through a pipe gets bus events as they
// happen and not in one block at exit.
void print(const Json& line) { std::cout << rt::json::stringify(line) << std::endl; }

// Absent text becomes JSON null, while present but empty text stays "", so the two cases remain
// apart in the output.
Json optText(const std::optional<std::string>& t) { return t ? Json(*t) : Json(nullptr); }
// Tests presence only: an empty but present secret also prints as the redacted text, and null
// means there was none.
Json secret(const std::optional<std::string>& t) { return t ? Json(REDACTED) : Json(nullptr); }

// Takes one snapshot of the models, a line for each. Friends, actions and rooms may be null and
// then report "available": false with empty values. The other models are dereferenced directly, so
// they must exist once the service has started, even when a later reply failed.
void dumpModels(ms::ModelService& service) {
    auto user = service.userModel();
    print({{"event", "model"},      {"name", "user"},
           {"id", user->id()},      {"userName", user->name()},
           {"money", user->money()}, {"tier", user->tier()},
           {"isDeluxe", user->isDeluxe()}, {"worldId", user->worldId()},
           {"estorePoints", user->estorePoints()}, {"backdropId", user->backdropId()},
           {"dockPanelColorSchemeId", user->dockPanelColorSchemeId()},
           {"dockItemTabColorSchemeId", user->dockItemTabColorSchemeId()},
           {"adventureParkDigs", user->adventureParkDigs()}});
    auto login = service.loginModel();
    print({{"event", "model"}, {"name", "login"}, {"lastLogin", login->getLastLogin()},
           {"firstName", optText(login->getFirstName())}, {"key", secret(login->getKey())},
           {"token", secret(login->getTtoken())}, {"userString", optText(login->getUserString())}});
    auto pets = service.petsCollection();
    Json list = Json::array();
    // The dynamic cast gives null for an entry that is not a PetModel, and such an entry is left
    // out of the list.
    for (const auto& r : pets->toArray())
        if (auto pet = std::dynamic_pointer_cast<ms::PetModel>(r))
            list.push_back({{"id", pet->id()}, {"classId", pet->classId()}, {"staticId", pet->staticId()},
                            {"name", pet->name()}, {"happiness", pet->happiness()}, {"health", pet->health()},
                            {"hunger", pet->hunger()}, {"mood", pet->mood()}, {"backpack", pet->backpack()},
                            {"clothing", pet->clothing()->getClothingIds()}});
    // There may be no current pet, for instance when nothing was loaded; currentPet is then null
    // instead of a made-up id.
    auto current = pets->currentPetModel();
    print({{"event", "model"}, {"name", "pets"}, {"currentPet", current ? Json(current->id()) : Json(nullptr)},
           {"pets", list}});
    auto dock = service.dockItemsCollection();
    Json entries = Json::array();
    // Each dock entry groups held items: the line shows the entry's own quantity next to the ids
    // of its items, so the two can be compared. The cast is unchecked and relies on the collection
    // holding DockItemModel entries only.
    for (const auto& e : dock->getSortedItemsArray()) {
        auto entry = std::static_pointer_cast<ms::DockItemModel>(e);
        Json ids = Json::array();
        for (const auto& item : entry->heldItems()) ids.push_back(item->id());
        entries.push_back({{"staticId", entry->staticId()}, {"quantity", entry->quantity()}, {"items", ids}});
    }
    print({{"event", "model"}, {"name", "dock"}, {"totalItemCount", dock->totalItemCount()}, {"entries", entries}});
    auto friends = service.friendsCollection();
    Json friendList = Json::array();
    // With no collection the list stays empty, and "available" is what tells that case from a user
    // without friends.
    if (friends)
        for (const auto& r : friends->toArray())
            if (auto f = std::dynamic_pointer_cast<ms::FriendModel>(r))
                friendList.push_back({{"id", f->id()}, {"name", optText(f->name())}});
    print({{"event", "model"}, {"name", "friends"}, {"available", bool(friends)}, {"friends", friendList}});
    auto actions = service.actionsCollection();
    print({{"event", "model"}, {"name", "actions"}, {"available", bool(actions)},
           {"size", actions ? actions->size() : 0},
           {"sequences", actions ? Json(actions->getActionSequences()) : Json::array()}});
    auto rooms = service.getRoomsCollection();
    print({{"event", "model"}, {"name", "rooms"}, {"available", bool(rooms)}, {"size", rooms ? rooms->size() : 0}});
    auto map = service.mapModel();
    print({{"event", "model"}, {"name", "map"},
           {"roomId", map->getRoomId(ms::events::MapModelEvent::ROOM_TYPE_ADVENTURE_PARK)},
           {"mapId", map->getMapId(ms::events::MapModelEvent::ROOM_TYPE_ADVENTURE_PARK)}});
    auto style = service.styleModel();
    print({{"event", "model"}, {"name", "style"}, {"dockPanel_colorId", style->dockPanel_colorId()},
           {"dockItemTab_colorId", style->dockItemTab_colorId()}, {"backdrop_imageId", style->backdrop_imageId()},
           {"chatBubble_styleId", style->chatBubble_styleId()}});
}

// A variable that is set but empty counts as unset. MODEL_DUMP_TOKEN="" therefore adds no token
// key to the configuration.
std::optional<std::string> env(const char* name) {
    const char* v = std::getenv(name);
    return v && *v ? std::optional<std::string>(v) : std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
    std::string gateway = "http://127.0.0.1:8408";
    bool web = false;
    std::optional<std::string> user;
    // Returns the exit code as well as printing, so a caller can write "return bad(...)". It uses
    // standard error to keep standard output free for JSON.
    auto bad = [](const std::string& why) {
        std::cerr << "model-dump: " << why << "\n" << kUsage;
        return 2;
    };
    // Arguments are handled left to right and the first decisive one ends the run: --help before
    // an unknown option exits 0, after it the result is 2. A repeated --gateway or --user keeps
    // the last value.
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::cout << kUsage;
            return 0;
        } else if (a == "--version") {
            std::cout << "model-dump " << DORVEL_VERSION << "\n";
            return 0;
        } else if (a == "--gateway") {
            if (i + 1 >= argc || std::string(argv[i + 1]).rfind("http://", 0) != 0)
                return bad("--gateway needs an http:// address");
            // Stepping i past the value keeps it from being read as an option on the next round.
            gateway = argv[++i];
        } else if (a == "--web") {
            web = true;
        } else if (a == "--user") {
            if (i + 1 >= argc || !ms::decimalUserId(argv[i + 1])) return bad("--user needs a whole number");
            user = argv[++i];
        } else {
            return bad("unknown argument '" + a + "'");
        }
    }
    while (!gateway.empty() && gateway.back() == '/') gateway.pop_back();
    std::string base = gateway;
    if (base.size() > 4 && base.compare(base.size() - 4, 4, "/amf") == 0) base.resize(base.size() - 4);
    const std::string hostPort = base.substr(std::string("http://").size());

    // Declared before the core and the services so that it is destroyed after them, and installed
    // before any module is started.
    rt::EventLoop loop(rt::ClockMode::Real);
    rt::EventLoop::install(&loop);
    DumpCore core;
    // The device flag and isMobileOrTablet below describe the same mode and must change together.
    core.device = !web;
    core.flashVars = {{"isMobileOrTablet", web ? "false" : "true"}, {"AMFdomain", base + "/amf"},
                      {"NAPIdomain", hostPort}};
    // The first entry spells out std::pair because it fixes the element type of the list; the
    // other braced entries convert to it.
    for (auto [variable, key] : {std::pair{"MODEL_DUMP_USER_NAME", "userName"}, {"MODEL_DUMP_PASSWORD", "password"},
                                 {"MODEL_DUMP_TOKEN", "token"}, {"MODEL_DUMP_KEY", "key"}})
        if (auto v = env(variable)) core.flashVars[key] = *v;
    if (user) core.flashVars["userId"] = *user;

    // The dispatcher is put in the map directly, without start(), and ahead of the modules that
    // follow.
    auto bus = std::make_shared<services::eventDispatcherService::EventDispatcherService>();
    core.services["EventDispatcherService"] = bus;
    start(core, std::make_shared<services::timerService::TimerService>(), "TimerService", 105, false);
    start(core, std::make_shared<utilities::parserUtility::ParserUtility>(), "ParserUtility", 1005, true);
    start(core, std::make_shared<utilities::stringFormattingUtility::StringFormattingUtility>(),
          "StringFormattingUtility", 1013, true);
    start(core, std::make_shared<utilities::encryptionUtility::EncryptionUtility>(), "EncryptionUtility", 1014, true);

    // The callbacks below capture these by reference, so they must outlive the event loop's last
    // run at the end of main.
    bool transportReady = false, failed = false, done = false;
    std::string failure;
    auto transport = std::make_shared<ts::TransportHTTPService>();
    std::shared_ptr<ms::ModelService> service;
    // Keeps the first reason only, so a timeout that follows from an earlier error cannot replace
    // it. Once done is set, calls during teardown change nothing.
    auto fail = [&](const std::string& why) {
        if (failed || done) return;
        failed = true;
        failure = why;
    };
    // Attached before the transport starts, so a login that fails during start-up is still
    // noticed.
    transport->addEventListener(ts::events::LoginReceivedEvent::LOGIN_FAILED_EVENT,
                                rt::Callback::fromFunction([&](rt::Event&) { fail("the login failed"); }));
    start(core, transport, "TransportHTTPService", 106, false, [&] { transportReady = true; });
    // Runs the loop in short turns until the condition holds, something fails or the time is up.
    // The condition is tested once more for the result. After a failure it may return false well
    // before the limit; the caller's own fail() is then ignored and the first reason stands.
    auto until = [&](const std::function<bool()>& condition, int ms) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!condition() && !failed && std::chrono::steady_clock::now() < end) loop.runOnce(20);
        return condition();
    };
    if (!until([&] { return transportReady; }, 70000)) fail("the transport did not start");
    // Being ready does not prove a login, so the session is checked separately before the model
    // service is created.
    if (!failed && !transport->loggedIn()) fail("not logged in");

    bool loadSeen = false, initSeen = false, itemsSeen = false;
    if (!failed) {
        // Attached before the model service exists, so replies to requests it makes while starting
        // are counted too.
        transport->addEventListener(ts::events::TransportHTTPEvent::RECEIVE_COMPLETED,
                                    rt::Callback::fromFunction([&](rt::Event& e) {
                                        auto& event = dynamic_cast<ts::events::TransportHTTPEvent&>(e);
                                        // An event without a request gives empty strings, which
                                        // match none of the tests below.
                                        const std::string target =
                                            event.request() ? event.request()->requestTarget() : "";
                                        const std::string query = event.request() ? event.request()->requestQuery() : "";
                                        if (target.find("AccountService.load") != std::string::npos) {
                                            // An error reply still sets loadSeen, so the wait ends
                                            // at once with this reason and no timeout message.
                                            if (event.getAttachment().contains("error")) fail("the load reply carries an error");
                                            loadSeen = true;
                                        }
                                        if (query.find("Init(") != std::string::npos) initSeen = true;
                                        if (query.find("Items(") != std::string::npos) itemsSeen = true;
                                    }));
        // One failed reply fails the whole run, even if the awaited reply arrives. It is added
        // only after the login, so it does not see earlier send errors.
        transport->addEventListener(ts::events::TransportHTTPEvent::SEND_ERROR,
                                    rt::Callback::fromFunction([&](rt::Event&) { fail("a reply failed"); }));
        service = std::make_shared<ms::ModelService>();
        start(core, service, "ModelService", 123, false);
        // Only events with these ids are printed; a new one has to be added here to show up.
        static const char* ids[] = {
            "CONFIG_READY", "MODEL_UPDATE_USER", "ADVENTURE_PARK_DIGS_CHANGED", "ADVENTURE_USER_STATUS_CHANGED",
            "MODEL_CHANGE_PET", "MODEL_UPDATE_PET", "MODEL_CHANGE_CLOTHING", "DOCK_ITEM_CHANGED", "ITEM_ADDED",
            "ITEM_REMOVED", "ITEMS_CHANGED", "ITEMS_AVAILABLE", "TYPE_SWITCH_ROOM", "STYLE_MODEL_UPDATE_COLOR",
            "MODEL_UPDATE_BACKDROP", "MODEL_UPDATE_CHAT_BUBBLE_STYLE"};
        for (const char* id : ids)
            service->addEventListener(id, rt::Callback::fromFunction([](rt::Event& e) {
                                          // Framework events are reported by their
                                          // eventIdentifier(), others by their plain type.
                                          auto* framework = dynamic_cast<base::FrameworkEventBase*>(&e);
                                          print({{"event", "bus"},
                                                 {"type", framework ? framework->eventIdentifier() : e.type()}});
                                      }));
        // Announces to the core's listeners that loading is finished. It comes after the listeners
        // above, so events raised in response are printed.
        rt::Event loaded(core.ALL_CORE_CONTENT_LOADED_EVENT());
        core.dispatchEvent(loaded);
        if (!web) {
            // In device mode nothing is requested here: the dump just waits up to 15 seconds for
            // the load reply.
            if (!until([&] { return loadSeen; }, 15000)) fail("no load reply");
        } else {
            // The service sends the init itself only in the local debug mode
            // (a password login); after a token login the dump asks for it.
            if (!service->initCallUserId()) service->makeInitCall();
            // Tested again after makeInitCall(): without an id there is no init reply to wait for.
            if (!service->initCallUserId()) fail("no session user id for the init call");
            if (!failed && !until([&] { return initSeen; }, 15000)) fail("no init reply");
            if (!failed) {
                service->requestItemsByType(0);
                // Waits only if itemsCallMaid() reports a value after the request; otherwise the
                // step is passed over without a failure.
                if (service->itemsCallMaid() && !until([&] { return itemsSeen; }, 15000)) fail("no items reply");
            }
        }
        // Let the replies' last steps run.
        until([] { return false; }, 200);
    }
    // The models are dumped after a failure as well, showing how far the run got. There is no
    // service, and so no model line, if the login failed.
    if (service) dumpModels(*service);
    if (failed) std::cerr << "model-dump: " << failure << "\n";
    const int code = failed ? 1 : 0;
    // Teardown starts here. The exit code is already fixed, so errors raised while the services go
    // away no longer count.
    done = true;
    // Drops only this reference; the core's map holds another until it is cleared below. The maps
    // and accessors are emptied while the loop is still installed.
    service.reset();
    ms::ServiceUtilityAccessor::clear();
    ts::ServiceUtilityAccessor::clear();
    core.services.clear();
    core.utilities.clear();
    transport.reset();
    // Runs what is still queued while the locals captured by the callbacks are alive.
    loop.drain();
    // The loop is a local of main, so the installed pointer is cleared before it would dangle.
    rt::EventLoop::install(nullptr);
    return code;
}
