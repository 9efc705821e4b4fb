#pragma once
// sdk-cli: scripted SDK steps against a game server. Each step is a name
// and a fixed number of arguments, looked up in the step table; a step runs
// once the previous one has ended and ends by calling done(ok).
//
// Output, one JSON object a line on standard output (docs/SDK.md):
//   {"event":"sent","method":"API.event","session":S,"name":N,"object":O}
//   {"event":"callback","step":T,"value":V}
//   {"event":"step","step":T,"ok":B}
//   {"event":"done","ok":B,"steps":N,"failed":F}
// Secrets (the session id, tokens, signed requests, receipts) are printed
// as "<redacted>".

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "SDK2/SDK.hpp"

namespace sdkcli {

struct Options {
    std::string gateway;
    bool web = false;           // set by login-web or --web
    int marketId = 0;           // 0: by platform (3 Android, 4 web)
    int timeoutMs = 10000;      // the SDK's reply and social time-outs
    std::string socialId = "1001";
    std::vector<std::string> friendIds;
};

class Context;
using Done = std::function<void(bool ok)>;

struct Step {
    std::string name;
    std::vector<std::string> argNames;  // e.g. {"KEY", "JSON"}
    // True when the step makes the SDK a web one (checked before it is made).
    bool web = false;
    std::function<void(Context& cx, const std::vector<std::string>& args, Done done)> run;
};

class StepTable {
public:
    void add(Step step) { steps_[step.name] = std::move(step); }
    const Step* find(const std::string& name) const;
    const std::map<std::string, Step>& all() const { return steps_; }

private:
    std::map<std::string, Step> steps_;
};

// What a step works with: the SDK (made before the first step runs), the
// options and the output.
class Context {
public:
    explicit Context(Options options) : options_(std::move(options)) {}
    sdk::SDK& sdk() { return *sdk_; }
    const Options& options() const { return options_; }
    // The step now running, as written on the command line.
    const std::string& stepText() const { return stepText_; }

    // Prints one output line.
    void print(const sdk::Json& line);
    // Prints {"event":"callback","step":...,"value":value (redacted)}.
    void printCallback(const sdk::Json& value);

    // Made by the runner.
    void makeSdk();
    void setStepText(std::string text) { stepText_ = std::move(text); }

private:
    Options options_;
    std::unique_ptr<sdk::SDK> sdk_;
    std::string stepText_;
};

// Whether a callback value is an answer that counts as success (no error
// member).
bool succeeded(const sdk::Json& value);
// The value with secrets redacted: a login reply's session id, members
// carrying tokens, signed requests and receipts.
sdk::Json redactValue(const sdk::Json& value);

// The steps of the login, listing and update scenarios.
void addCoreSteps(StepTable& table);
// The purchase steps (PurchaseStep.cpp).
void addPurchaseSteps(StepTable& table);

// Runs the command line; returns the exit code (0, 1 or 2).
int run(int argc, char** argv);

}  // namespace sdkcli
