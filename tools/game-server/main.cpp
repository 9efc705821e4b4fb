// game-server --port N --data FILE [--scenario FILE] [--max-body-bytes N]
//             [--read-timeout-ms N] [--request-deadline-ms N] [--workers N]
//             [--request-memory-mb N]
//
// A stand-in game server for tests and local runs, on 127.0.0.1 only:
//   POST /amf (and /amf/)   the remote-object gateway (remoting envelopes)
//   HEAD/GET /amfp, /amf/p  the reachability probe (200)
//   POST /sindex.php        the form-post endpoint (enciphered QUERY_STRING,
//                           reply variable a); the arcade games' RPC calls
//                           are read and answered by GameServerArcade
// Records live in the SQLite file given by --data (created with its tables
// when missing): users, sessions, form replies and settings (the cipher
// key). The scenario file (JSON) makes chosen calls answer with an error,
// a fault, a failure marker, a delay, silence, an HTTP status or bytes that
// are no envelope; see Scenario below.
//
// Prints "game-server listening on 127.0.0.1:PORT" once it accepts
// connections (--port 0 takes a free port and prints it). Exit 2 on bad arguments or an unusable data file.
// The data file is readable by its owner only. A request body over
// --max-body-bytes (1 MiB) is answered 413 from its headers, unread; a read
// silent for --read-timeout-ms (5000) ends the connection (one that has sent
// nothing yet waits without a worker), and so does a request not whole
// within --request-deadline-ms (10000) of its connection;
// --workers (512) connections are served at once; the requests being
// handled take at most --request-memory-mb (256) together (see
// GameServerListener). An envelope that decodes to more values than its
// size allows is refused like a malformed one (400).

#include <malloc.h>
#include <sqlite3.h>

#include <atomic>
#include <condition_variable>
#include <csignal>
#include <fstream>
#include <iostream>
#include <iterator>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <httplib.h>

#include "runtime/data/Json.hpp"
#include "runtime/remoting/Amf.hpp"
#include "runtime/remoting/Envelope.hpp"
#include "services/transportService/amf/SessionTag.hpp"
#include "services/transportService/encrypt/RequestCipher.hpp"
#include "tools/common/Usage.hpp"
#include "tools/game-server/GameServerArcade.hpp"
#include "tools/game-server/GameServerListener.hpp"
#include "tools/game-server/GameServerSdk.hpp"
#include "tools/game-server/GameServerStore.hpp"
#include "tools/game-server/GameServerValues.hpp"
#include "tools/game-server/GameServerWorld.hpp"

namespace amf = rt::remoting;
namespace cipher = services::transportHTTPService::encrypt;
using services::transportHTTPService::amf::scrambleTag;

namespace gs {

// ---- scenario

// {"rules":[{"match":"AccountService.login","action":"error",
//            "severity":"SEV_3_ERROR","message":"text","times":1}, ...]}
// match: a remote method, an "API.event" event name, or the name of a
// form-post command (text before "("); "*" matches everything.
// action: "error" (reply carries an error record; for "API.event" the
//   element id "error"), "fatal" ("API.event" only), "fault" (onStatus
//   fault with faultCode, faultString, faultDetail), "marker" (a result
//   holding a faultCode), "delay" (answer normally after "ms"), "silence"
//   (never answer), "status" (HTTP "status"), "garbage" (bytes that are no
//   envelope). times: how many matching calls the rule takes (absent: all).
struct Rule {
    std::string match;
    std::string action;
    std::string severity = "SEV_1_ERROR";
    std::string message;
    int ms = 0;
    int status = 500;
    int times = -1;
};

class Scenario {
public:
    rt::Result<void, rt::Error> load(const std::string& path) {
        std::ifstream in(path);
        if (!in) return rt::Error{"cannot read scenario " + path};
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        auto parsed = rt::json::parse(text);
        if (!parsed || !parsed->is_object() || !parsed->contains("rules") || !(*parsed)["rules"].is_array())
            return rt::Error{"scenario " + path + " is not {\"rules\":[...]}"};
        for (const auto& r : (*parsed)["rules"]) {
            if (!r.is_object()) continue;
            Rule rule;
            rule.match = r.value("match", "*");
            rule.action = r.value("action", "");
            rule.severity = r.value("severity", rule.severity);
            rule.message = r.value("message", "");
            rule.ms = r.value("ms", 0);
            rule.status = r.value("status", 500);
            rule.times = r.value("times", -1);
            rules_.push_back(rule);
        }
        return {};
    }
    std::optional<Rule> take(const std::string& name) {
        std::lock_guard lock(mutex_);
        for (auto& r : rules_) {
            if (r.times == 0) continue;
            if (r.match != "*" && r.match != name) continue;
            if (r.times > 0) --r.times;
            return r;
        }
        return std::nullopt;
    }

private:
    std::mutex mutex_;
    std::vector<Rule> rules_;
};

std::atomic<bool> stopping{false};
std::mutex stopMutex;
std::condition_variable stopChanged;

// Sleeps for ms (or, with ms < 0, until the server stops).
void sleepUnlessStopped(int ms) {
    std::unique_lock lock(stopMutex);
    auto stopped = [] { return stopping.load(); };
    if (ms < 0) stopChanged.wait(lock, stopped);
    else stopChanged.wait_for(lock, std::chrono::milliseconds(ms), stopped);
}

// The scenario actions that act on the HTTP answer itself, the same on both
// endpoints: silence (no answer until the server stops), delay (then the
// normal answer), an HTTP status, or a body that does not decode. Returns
// true when the answer is settled.
bool answeredByTransportRule(const std::optional<Rule>& rule, httplib::Response& res, const char* garbage,
                             const char* garbageType) {
    if (!rule) return false;
    if (rule->action == "silence") {
        sleepUnlessStopped(-1);
        return true;
    }
    if (rule->action == "delay") sleepUnlessStopped(rule->ms);
    if (rule->action == "status") {
        res.status = rule->status;
        return true;
    }
    if (rule->action == "garbage") {
        res.set_content(garbage, garbageType);
        return true;
    }
    return false;
}

// ---- the remote-object gateway

amf::Value errorRecord(const std::string& severity, const std::string& message) {
    auto e = amf::makeObject("WError");
    e->dynamic = false;
    e->members = {{"severity", severity}, {"message", message}};
    e->sealedCount = 2;
    return amf::Value(e);
}

amf::Value sessionRecord(const Session& s) {
    auto o = amf::makeObject("WSession");
    o->dynamic = false;
    o->members = {{"tag", s.tag}, {"info", s.info}, {"userId", s.userId}, {"worldId", s.worldId}};
    o->sealedCount = 4;
    return amf::Value(o);
}

amf::Value fault(const std::string& code, const std::string& text, const std::string& detail) {
    auto f = amf::makeObject();
    f->set("faultCode", code);
    f->set("faultString", text);
    f->set("faultDetail", detail);
    return amf::Value(f);
}

struct Answer {
    bool isResult = true;
    amf::Value body;
};

class Gateway {
public:
    Gateway(Store& store, Scenario& scenario) : store_(store), scenario_(scenario), sdk_(store), world_(store) {}

    // Finds the session a call carries (its first argument), checking the tag.
    std::optional<Session> sessionOf(const std::vector<amf::Value>& args) {
        if (args.empty()) return std::nullopt;
        auto* o = args[0].object();
        if (!o || o->className != "WSession") return std::nullopt;
        auto userId = wholeNumber(o->get("userId"));
        if (!userId) return std::nullopt;
        auto s = store_.sessionForUser(*userId);
        if (!s || double(scrambleTag(s->tag)) != o->get("tag").asNumber()) return std::nullopt;
        return s;
    }

    amf::Value loginReply(const std::optional<User>& user) {
        auto reply = amf::makeObject();
        auto result = amf::makeObject();
        if (!user) {
            result->set("status", false);
            reply->set("result", amf::Value(result));
            reply->set("message", "The user name or password is not correct.");
            return amf::Value(reply);
        }
        result->set("status", true);
        reply->set("result", amf::Value(result));
        Session s = store_.openSession(*user);
        reply->set("session", sessionRecord(s));
        auto data = amf::makeObject();
        data->set("userId", user->id);
        data->set("userName", user->userName);
        reply->set("data", amf::Value(data));
        return amf::Value(reply);
    }

    Answer normal(const std::string& method, const std::vector<amf::Value>& args) {
        if (method == "AccountService.login") {
            if (args.size() < 2) return {false, fault("Server.Call.Arguments", "login takes user name and password", "")};
            return {true, loginReply(store_.checkPassword(args[0].asString(), args[1].asString()))};
        }
        if (method == "AccountService.desktopAMFLogin") {
            if (args.size() < 2) return {false, fault("Server.Call.Arguments", "login takes user name and token", "")};
            return {true, loginReply(store_.checkToken(args[0].asString(), args[1].asString()))};
        }
        if (method == "AccountService.load") {
            auto s = sessionOf(args);
            if (!s) return {true, amf::Value(withError(amf::makeObject(), "SEV_1_ERROR", "Your session has expired."))};
            auto reply = amf::makeObject();
            reply->set("session", sessionRecord(*s));
            auto user = store_.userById(s->userId);
            auto data = amf::makeObject();
            data->set("userId", s->userId);
            if (user) {
                data->set("userName", user->userName);
                data->set("worldId", user->worldId);
            }
            reply->set("data", amf::Value(data));
            world_.decorateLoad(*reply, *s);
            return {true, amf::Value(reply)};
        }
        if (World::isPetCall(method)) {
            auto s = sessionOf(args);
            if (!s) return {true, amf::Value(withError(amf::makeObject(), "SEV_1_ERROR", "Your session has expired."))};
            // The world's calls take whole numbers (ids) after the session.
            for (std::size_t i = 1; i < args.size(); ++i)
                if (args[i].isNumber() && !wholeNumber(args[i]))
                    return {true, amf::Value(withError(amf::makeObject(), "SEV_1_ERROR",
                                                       "Argument " + std::to_string(i + 1) + " of " + method +
                                                           " is no whole number."))};
            if (auto answer = world_.petCall(method, *s, args)) return {true, *answer};
        }
        if (method == "API.event") return {true, sdk_.event(args)};
        return {false, fault("Server.ResourceUnavailable", "Method " + method + " not found", "")};
    }

    static std::shared_ptr<amf::Object> withError(std::shared_ptr<amf::Object> o, const std::string& severity,
                                                 const std::string& message) {
        o->set("error", errorRecord(severity, message));
        return o;
    }

    // Name by which the scenario matches a call.
    static std::string ruleName(const std::string& method, const std::vector<amf::Value>& args) {
        if (method == "API.event") return SdkHandler::eventName(args);
        return method;
    }

    void handle(const httplib::Request& req, httplib::Response& res) {
        auto env = amf::decodeEnvelope(req.body);
        if (!env) {
            res.status = 400;
            res.set_content("not a remoting envelope: " + env.error().describe(), "text/plain");
            return;
        }
        amf::Envelope reply;
        reply.version = 3;
        for (const auto& m : env->messages) {
            std::vector<amf::Value> args;
            if (auto n = m.body.node(); n && n->kind == amf::NodeKind::Array)
                args = static_cast<const amf::Array&>(*n).dense;
            const std::string name = ruleName(m.target, args);
            std::optional<Rule> rule = scenario_.take(name);
            Answer a;
            if (answeredByTransportRule(rule, res, "<html>not an envelope</html>", "text/html")) return;
            if (rule && rule->action == "fault") {
                a = {false, fault("Server.Processing", rule->message.empty() ? "Internal error" : rule->message,
                                  "at Gateway.handle (stand-in)")};
            } else if (rule && rule->action == "marker") {
                auto o = amf::makeObject();
                o->set("faultCode", "Server.Processing");
                o->set("faultString", rule->message);
                a = {true, amf::Value(o)};
            } else if (rule && (rule->action == "error" || rule->action == "fatal") && m.target == "API.event") {
                a = {true, sdk_.errorReply(rule->action, rule->message)};
            } else if (rule && rule->action == "error") {
                a = normal(m.target, args);
                if (auto* o = a.body.object()) o->set("error", errorRecord(rule->severity, rule->message));
            } else {
                a = normal(m.target, args);
            }
            reply.messages.push_back({m.response + (a.isResult ? "/onResult" : "/onStatus"), "null", a.body});
        }
        res.set_content(amf::encodeEnvelope(reply), "application/x-amf");
    }

private:
    Store& store_;
    Scenario& scenario_;
    SdkHandler sdk_;
    World world_;
};

// ---- the form-post endpoint

std::string formEncode(const std::string& s) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : s) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') out.push_back(char(c));
        else {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
    return out;
}

class FormEndpoint {
public:
    FormEndpoint(Store& store, Scenario& scenario)
        : store_(store), scenario_(scenario), world_(store), arcade_(store) {}

    void handle(const httplib::Request& req, httplib::Response& res) {
        auto keyText = store_.setting("key");
        auto key = keyText ? cipher::parseKey(*keyText) : cipher::parseKey("");
        if (!req.has_param("QUERY_STRING")) {
            // A plain post: the variables are answered back as the reply.
            std::string names;
            for (const auto& [k, v] : req.params) names += (names.empty() ? "" : ",") + k;
            res.set_content("a=" + formEncode("<ok variables=\"" + xmlEscape(names) + "\"/>"),
                            "application/x-www-form-urlencoded");
            return;
        }
        if (!key) {
            res.status = 503;
            return;
        }
        std::string query = req.get_param_value("QUERY_STRING");
        // The token (32 hex digits) stands in front of the cipher text.
        std::string hex = query.size() >= 32 ? query.substr(32) : std::string();
        auto plain = cipher::decipherText(hex, *key);
        if (!plain) {
            res.status = 400;
            return;
        }
        // "N,Command(args)"
        std::string text = *plain;
        auto comma = text.find(',');
        std::string command = comma == std::string::npos ? text : text.substr(comma + 1);
        std::string name = command.substr(0, command.find('('));
        std::optional<Rule> rule = scenario_.take(name);
        std::string xml;
        if (answeredByTransportRule(rule, res, "a=zz%%", "application/x-www-form-urlencoded")) return;
        if (rule && rule->action == "error") {
            xml = "<error status=\"" + xmlEscape(rule->severity) + "\" message=\"" + xmlEscape(formEncode(rule->message)) + "\"/>";
        } else if (auto arcade = arcade_.answer(command, query.substr(0, std::min<std::size_t>(32, query.size())),
                                                store_.formReply(name))) {
            xml = *arcade;
        } else if (auto stored = store_.formReply(name)) {
            xml = *stored;
        } else if (auto world = world_.formReply(command, query.substr(0, std::min<std::size_t>(32, query.size())))) {
            xml = *world;
        } else {
            xml = "<ok command=\"" + xmlEscape(name) + "\"/>";
        }
        res.set_content("a=" + cipher::encipherText(xml, *key, ""), "application/x-www-form-urlencoded");
    }

private:
    Store& store_;
    Scenario& scenario_;
    World world_;
    ArcadeCalls arcade_;
};

}  // namespace gs

namespace {
constexpr const char* kSynopsis =
    "game-server [--port N] --data FILE [--scenario FILE] [--max-body-bytes N] [--read-timeout-ms N] "
    "[--request-deadline-ms N] [--workers N] [--request-memory-mb N]";
constexpr const char* kHelp =
    "usage: game-server [--port N] --data FILE [--scenario FILE] [--max-body-bytes N] [--read-timeout-ms N]\n"
    "                   [--request-deadline-ms N] [--workers N] [--request-memory-mb N]\n"
    "  a stand-in game server on 127.0.0.1 (port 8408 unless told; --port 0 takes a free one);\n"
    "  FILE is its SQLite file (created when missing), the scenario a JSON file of scripted faults;\n"
    "  --max-body-bytes caps a request body (default 1 MiB, 413 beyond it), --read-timeout-ms ends a\n"
    "  silent connection (default 5000), --request-deadline-ms one whose request is not whole in time\n"
    "  (default 10000), --workers sets the worker count (default 512), --request-memory-mb the memory\n"
    "  the requests being handled may take together (default 256; 503 when a request waits too long)\n";
}

int main(int argc, char** argv) {
    if (tools::asksForHelp(argc, argv)) return tools::printHelp(kHelp);
    if (tools::asksForVersion(argc, argv)) return tools::printVersion("game-server");
    // Hundreds of worker threads would each get a heap of their own, and
    // what one large request freed in its heap would stay with it; a few
    // shared heaps, and large blocks mapped apart (and given back when
    // freed), keep the memory of the server near what its requests use.
    ::mallopt(M_ARENA_MAX, 4);
    ::mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    int port = 8408;  // the port of the shipped configuration
    std::string data, scenarioPath;
    gs::ListenerLimits limits;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        const auto flag = gs::readListenerFlag(argc, argv, i, limits);
        if (!flag) {
            std::cerr << "game-server: " << flag.error().describe() << "\n";
            return 2;
        }
        if (flag.value()) continue;  // a listener limit, read
        if (a == "--port" && i + 1 < argc) {
            try {
                port = std::stoi(argv[++i]);
            } catch (...) {
                port = -1;
            }
            if (port < 0 || port > 65535) {
                std::cerr << "game-server: bad port\n";
                return 2;
            }
        } else if (a == "--data" && i + 1 < argc) {
            data = argv[++i];
        } else if (a == "--scenario" && i + 1 < argc) {
            scenarioPath = argv[++i];
        } else {
            return tools::badUsage("game-server", "unknown argument '" + a + "'", kSynopsis);
        }
    }
    if (data.empty()) return tools::badUsage("game-server", "--data FILE is required", kSynopsis);
    if (auto fits = gs::checkListenerLimits(limits); !fits) {
        std::cerr << "game-server: " << fits.error().describe() << "\n";
        return 2;
    }
    gs::Store store;
    if (auto opened = store.open(data); !opened) {
        std::cerr << "game-server: " << opened.error().describe() << "\n";
        return 2;
    }
    gs::Scenario scenario;
    if (!scenarioPath.empty())
        if (auto loaded = scenario.load(scenarioPath); !loaded) {
            std::cerr << "game-server: " << loaded.error().describe() << "\n";
            return 2;
        }
    gs::Gateway gateway(store, scenario);
    gs::FormEndpoint form(store, scenario);

    gs::Listener server(limits);
    auto amfHandler = [&](const httplib::Request& req, httplib::Response& res) {
        gs::Listener::ServerTime own;
        gateway.handle(req, res);
    };
    server.Post("/amf", amfHandler);
    server.Post("/amf/", amfHandler);
    server.Get("/amfp", [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/plain"); });
    // The probe of a gateway address written with its trailing "/".
    server.Get("/amf/p", [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/plain"); });
    server.Post("/sindex.php", [&](const httplib::Request& req, httplib::Response& res) {
        gs::Listener::ServerTime own;
        form.handle(req, res);
    });

    static gs::Listener* running = &server;
    auto onSignal = [](int) {
        gs::stopping = true;
        gs::stopChanged.notify_all();
        running->stop();
    };
    std::signal(SIGTERM, onSignal);
    std::signal(SIGINT, onSignal);

    const int bound = server.bindLoopback(port);
    if (bound <= 0) {
        std::cerr << "game-server: cannot listen on 127.0.0.1" << (port ? ":" + std::to_string(port) : "") << "\n";
        return 2;
    }
    port = bound;
    std::cout << "game-server listening on 127.0.0.1:" << port << std::endl;
    server.listen_after_bind();
    gs::stopping = true;
    gs::stopChanged.notify_all();
    return 0;
}
