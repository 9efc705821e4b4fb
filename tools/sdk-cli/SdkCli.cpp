#include "tools/sdk-cli/SdkCli.hpp"

#include <iostream>
#include <optional>

#include "SDK2/EventObjectBuilder.hpp"
#include "runtime/loop/EventLoop.hpp"
#include "runtime/net/ServerAddress.hpp"
#include "runtime/platform/Extensions.hpp"
#include "tools/common/Usage.hpp"
#include "runtime/platform/StandInExtensions.hpp"

namespace sdkcli {

using sdk::Json;

// The pointer leads into the map, whose entries stay put when others are added, so a planned step
// can keep it as long as the table lives. An unknown name gives null.
const Step* StepTable::find(const std::string& name) const {
    auto it = steps_.find(name);
    return it == steps_.end() ? nullptr : &it->second;
}

// Only the presence of the member counts: {"error": null} is a failure too, while arrays, null and
// plain values are successes.
bool succeeded(const Json& value) { return !(value.is_object() && value.contains("error")); }

// Rebuilds the value recursively and leaves the input untouched. For example {"token": "a",
// "items": [{"receipt": "b", "n": 1}]} keeps its shape and n, but both secret members become the
// redaction mark.
Json redactValue(const Json& value) {
    static const char* secrets[] = {"credentials", "token",         "confirmationInfo", "signedRequest",
                                    "accessToken", "signed_request", "receipt",          "signature"};
    if (value.is_array()) {
        Json out = Json::array();
        for (const auto& v : value) out.push_back(redactValue(v));
        return out;
    }
    if (!value.is_object()) return value;
    Json out = Json::object();
    for (const auto& [key, v] : value.items()) {
        // Names are compared exactly, including case. A match replaces the whole member, so an
        // object or array under a secret name is not descended into.
        bool secret = false;
        for (const char* s : secrets) secret = secret || key == s;
        out[key] = secret ? Json(sdk::REDACTED) : redactValue(v);
    }
    return out;
}

void Context::print(const Json& line) { std::cout << rt::json::stringify(line) << std::endl; }

// The session id sits under the plain name "data", which redactValue does not mask, so it is
// handled here by step. The prefix test matches login-device and login-web but not logout.
void Context::printCallback(const Json& value) {
    Json shown = redactValue(value);
    // The login reply's data is the session id.
    if (stepText_.rfind("login", 0) == 0 && shown.is_array() && !shown.empty() && shown[0].is_object() &&
        shown[0].contains("data") && succeeded(value))
        shown[0]["data"] = sdk::REDACTED;
    print(Json{{"event", "callback"}, {"step", stepText_}, {"value", shown}});
}

void Context::makeSdk() {
    sdk::Settings settings;
    settings.replyTimeoutMs = options_.timeoutMs;
    settings.socialTimeoutMs = options_.timeoutMs;
    settings.live = true;
    const bool device = !options_.web;
    // Zero means that no --market was given, which works because the parser accepts only 2, 3 and
    // 4. A given market wins over the platform: --web --market 2 yields 2, --web alone yields the
    // web market.
    const int market = options_.marketId ? options_.marketId : device ? sdk::MARKET_ANDROID : sdk::MARKET_WEB;
    sdk_ = std::make_unique<sdk::SDK>(nullptr, 1, market, device, options_.gateway, "0.0.1", "sdk-cli", nullptr, "",
                                      settings);
    // The watcher keeps a pointer to this context, which also owns the SDK, so the context must
    // stay at one address once this has run.
    sdk_->getSyncManager()->getTransportLayer().setSendWatcher(
        [this](const std::string& method, const std::vector<Json>& args) {
            Json line = {{"event", "sent"}, {"method", method}};
            // The first argument is taken as the session, the second as the name and the third as
            // the object. The session line shows only whether there was one: the mark for a
            // non-empty string, otherwise "". A missing name or object prints as null.
            const bool hasSession = !args.empty() && args[0].is_string() && !args[0].get<std::string>().empty();
            line["session"] = hasSession ? sdk::REDACTED : "";
            line["name"] = args.size() > 1 ? args[1] : Json(nullptr);
            line["object"] = args.size() > 2 ? redactValue(sdk::redactEventObject(args[2])) : Json(nullptr);
            print(line);
        });
}

namespace {

// A step that ends with one SDK callback; ok when it carries no error.
Done once(Context& cx, Done done, std::shared_ptr<bool> finished) {
    // Copies of the returned callback share the one flag, so whichever is called first reports the
    // result and later calls do nothing.
    return [&cx, done, finished](bool ok) {
        if (*finished) return;
        *finished = true;
        done(ok);
    };
}

// Serves both login steps. They differ only in the step's web flag, which the runner has already
// applied by the time the SDK exists.
void loginStep(Context& cx, const std::vector<std::string>&, Done done) {
    auto end = once(cx, done, std::make_shared<bool>(false));
    cx.sdk().logIntoFB([&cx, end](const Json& reply) {
        cx.printCallback(reply);
        end(succeeded(reply));
    });
}

}  // namespace

// Steps index args without checking, because run() collects exactly as many arguments as argNames
// lists before any step starts.
void addCoreSteps(StepTable& table) {
    table.add(Step{"login-device", {}, false, loginStep});
    table.add(Step{"login-web", {}, true, loginStep});
    table.add(Step{"list", {"KEY"}, false, [](Context& cx, const std::vector<std::string>& args, Done done) {
                       cx.sdk().getSyncManager()->ListGameData(args[0], [&cx, done](const Json& reply) {
                           cx.printCallback(reply);
                           done(succeeded(reply));
                       }, false);
                   }});
    // The std::stoi on TOP cannot throw here, since run() has already refused text that is not a
    // whole, non-negative int.
    table.add(Step{"list-friends", {"KEY", "TOP"}, false,
                   [](Context& cx, const std::vector<std::string>& args, Done done) {
                       cx.sdk().getSyncManager()->ListGameData(
                           args[0],
                           [&cx, done](const Json& reply) {
                               cx.printCallback(reply);
                               done(succeeded(reply));
                           },
                           true, 0, std::stoi(args[1]), true);
                   }});
    table.add(Step{"update", {"KEY", "JSON"}, false, [](Context& cx, const std::vector<std::string>& args, Done done) {
                       cx.sdk().getSyncManager()->updateGameData(
                           args[0],
                           [&cx, done](const Json& reply) {
                               cx.printCallback(reply);
                               done(succeeded(reply));
                           },
                           args[1], 0);
                   }});
    table.add(Step{"friend-items", {}, false, [](Context& cx, const std::vector<std::string>&, Done done) {
                       cx.sdk().getSyncManager()->checkForRequestItems([&cx, done](const Json& reply) {
                           cx.printCallback(reply);
                           done(succeeded(reply));
                       });
                   }});
    // Ends as a success whatever the reply holds, unlike the other steps here, which count an
    // error object as a failure.
    table.add(Step{"logout", {}, false, [](Context& cx, const std::vector<std::string>&, Done done) {
                       cx.sdk().disconnectFB([&cx, done](const Json& reply) {
                           cx.printCallback(reply);
                           done(true);
                       });
                   }});
}

namespace {

void usage(const StepTable& table, std::ostream& out) {
    out << "usage: sdk-cli --gateway URL [--web] [--market N] [--timeout-ms N] [--social-id ID] "
                 "[--friends ID,ID...] STEP...\nsteps:";
    for (const auto& [name, step] : table.all()) {
        out << "\n  " << name;
        for (const auto& a : step.argNames) out << " " << a;
    }
    out << "\n";
}

// The whole text must be used up: for "12x" stoi stops after 2 of 3 characters, so the result is
// empty. Text without digits and values beyond int make stoi throw, which also ends as empty.
std::optional<int> number(const std::string& text) {
    try {
        std::size_t used = 0;
        int n = std::stoi(text, &used);
        if (used == text.size()) return n;
    } catch (...) {
    }
    return std::nullopt;
}

struct PlannedStep {
    const Step* step;
    std::vector<std::string> args;
    std::string text;
};

}  // namespace

int run(int argc, char** argv) {
    StepTable table;
    addCoreSteps(table);
    addPurchaseSteps(table);
    if (tools::asksForHelp(argc, argv)) {
        usage(table, std::cout);
        return 0;
    }
    if (tools::asksForVersion(argc, argv)) return tools::printVersion("sdk-cli");

    Options options;
    std::vector<PlannedStep> plan;
    bool sawDevice = false;
    auto bad = [&](const std::string& why) {
        std::cerr << "sdk-cli: " << why << "\n";
        usage(table, std::cerr);
        return tools::kExitBadUsage;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Moves i onto the value, so the outer loop does not read it again as an option or step.
        // Returns false at the end of the line.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--gateway") {
            if (!value(options.gateway) || options.gateway.empty()) return bad("--gateway needs a URL");
            if (!rt::isServerAddress(options.gateway))
                return bad("--gateway is not an http:// or https:// address: " + options.gateway);
        } else if (a == "--web") {
            options.web = true;
        } else if (a == "--market") {
            if (!value(v) || !number(v) || (*number(v) != 2 && *number(v) != 3 && *number(v) != 4))
                return bad("--market takes 2, 3 or 4");
            options.marketId = *number(v);
        } else if (a == "--timeout-ms") {
            if (!value(v) || !number(v) || *number(v) <= 0) return bad("--timeout-ms takes a positive number");
            options.timeoutMs = *number(v);
        } else if (a == "--social-id") {
            if (!value(options.socialId) || options.socialId.empty()) return bad("--social-id needs an id");
        } else if (a == "--friends") {
            if (!value(v)) return bad("--friends needs a list");
            // Empty pieces are dropped: "12,,34" gives "12" from position 0, nothing from 3 and
            // "34" from 4. A repeated --friends adds to the list.
            std::size_t start = 0;
            while (start <= v.size()) {
                auto comma = v.find(',', start);
                std::string id = v.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
                if (!id.empty()) options.friendIds.push_back(id);
                if (comma == std::string::npos) break;
                start = comma + 1;
            }
        } else if (a.rfind("--", 0) == 0) {
            return bad("unknown option " + a);
        } else {
            const Step* step = table.find(a);
            if (!step) return bad("unknown step " + a);
            PlannedStep p{step, {}, a};
            for (std::size_t k = 0; k < step->argNames.size(); ++k) {
                if (i + 1 >= argc) return bad("step " + a + " needs " + step->argNames[k]);
                p.args.push_back(argv[++i]);
                p.text += " " + p.args.back();
            }
            // Checked while planning, so a malformed late step stops the run before an earlier one
            // has touched the server.
            if (a == "update" && !rt::json::parse(p.args[1])) return bad("update: JSON is not valid JSON");
            if (a == "list-friends" && (!number(p.args[1]) || *number(p.args[1]) < 0))
                return bad("list-friends: TOP is not a number");
            if (step->web) options.web = true;
            if (a == "login-device") sawDevice = true;
            plan.push_back(std::move(p));
        }
    }
    if (options.gateway.empty()) return bad("--gateway URL is required");
    if (plan.empty()) return bad("no step given");
    // Tested after the whole line is read, since --web or a web step may stand before or after
    // login-device.
    if (options.web && sawDevice) return bad("login-device and a web run (login-web, --web) do not mix");

    rt::EventLoop loop(rt::ClockMode::Real);
    rt::EventLoop::install(&loop);
    rt::platform::setSocialNetwork(std::make_shared<rt::platform::StandInSocialNetwork>(options.socialId, options.friendIds));
    rt::platform::setPageBridge(std::make_shared<rt::platform::StandInPageBridge>(options.socialId, options.friendIds));

    int failed = 0;
    {
        Context cx(options);
        cx.makeSdk();
        bool ready = false;
        cx.sdk().initialize([&ready](const Json&) { ready = true; });
        (void)ready;

        std::size_t next = 0;
        // Starts one step per call and quits the loop once none is left. The references it
        // captures stay valid because loop.run() below returns before they leave scope.
        std::function<void()> runNext = [&]() {
            if (next >= plan.size()) {
                loop.quit();
                return;
            }
            PlannedStep& p = plan[next++];
            // Set before the step runs, as printCallback labels its lines with this text.
            cx.setStepText(p.text);
            auto ended = std::make_shared<bool>(false);
            p.step->run(cx, p.args, [&, ended, text = p.text](bool ok) {
                if (*ended) return;
                *ended = true;
                // A failure is counted but does not stop the plan. With three steps and one
                // failure the last line says steps 3, failed 1, and the exit code is 1.
                if (!ok) ++failed;
                cx.print(Json{{"event", "step"}, {"step", text}, {"ok", ok}});
                // Posted instead of called, so a step that ends at once does not nest the next one
                // inside its own callback.
                loop.post([&] { runNext(); });
            });
        };
        loop.post([&] { runNext(); });
        loop.run();
        cx.print(Json{{"event", "done"}, {"ok", failed == 0}, {"steps", plan.size()}, {"failed", failed}});
    }
    rt::platform::setSocialNetwork(nullptr);
    rt::platform::setPageBridge(nullptr);
    // The loop is a local object, so the installed pointer has to be cleared before this function
    // returns.
    rt::EventLoop::install(nullptr);
    return failed == 0 ? 0 : 1;
}

}  // namespace sdkcli
