#pragma once
// Shared pieces of the net tests: a virtual-clock loop installed as current,
// a fresh application folder, and a recorder of a loader's events.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "runtime/fs/AppFolder.hpp"
#include "runtime/loop/EventLoop.hpp"
#include "runtime/net/NetEvents.hpp"
#include "runtime/net/URLLoader.hpp"

namespace nettest {

class NetFixture : public ::testing::Test {
protected:
    NetFixture() {
        rt::EventLoop::install(&loop);
        char pattern[] = "/tmp/dorvel-net-XXXXXX";
        app = ::mkdtemp(pattern);
        rt::fs::setAppFolder(app);
    }
    ~NetFixture() override {
        rt::EventLoop::install(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(app, ec);
    }

    void writeFile(const std::string& rel, const std::string& bytes) {
        const auto path = app / rel;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }

    // Runs the loop in real time until pred holds or limitMs pass; for
    // connections that do not hold the clock.
    bool runUntil(const std::function<bool()>& pred, int limitMs = 2000) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
        while (!pred()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            if (!loop.runOnce(10)) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    // Runs the loop for ms of real time, whatever happens.
    void runFor(int ms) { runUntil([] { return false; }, ms); }

    rt::EventLoop loop{rt::ClockMode::Virtual};
    std::filesystem::path app;
};

// What a loader dispatched, in order.
struct LoadLog {
    std::vector<std::string> events;  // "open", "progress", "httpStatus:404", "complete", "ioError:2001", ...
    std::vector<std::pair<std::int64_t, std::int64_t>> progress;
    std::string errorText;
    std::string responseURL;
    rt::HttpHeaders headers;

    void attach(rt::URLLoader& loader) {
        auto add = [&](const char* type, auto fn) { loader.addEventListener(type, rt::Callback::fromFunction(fn)); };
        add(rt::Event::OPEN, [this](rt::Event&) { events.push_back("open"); });
        add(rt::Event::COMPLETE, [this](rt::Event&) { events.push_back("complete"); });
        add(rt::ProgressEvent::PROGRESS, [this](rt::Event& e) {
            auto& p = dynamic_cast<rt::ProgressEvent&>(e);
            if (events.empty() || events.back() != "progress") events.push_back("progress");
            progress.emplace_back(p.bytesLoaded(), p.bytesTotal());
        });
        add(rt::HTTPStatusEvent::HTTP_STATUS, [this](rt::Event& e) {
            auto& s = dynamic_cast<rt::HTTPStatusEvent&>(e);
            events.push_back("httpStatus:" + std::to_string(s.status()));
            responseURL = s.responseURL();
            headers = s.responseHeaders();
        });
        for (const char* type : {rt::IOErrorEvent::IO_ERROR, rt::SecurityErrorEvent::SECURITY_ERROR}) {
            add(type, [this](rt::Event& e) {
                auto& err = dynamic_cast<rt::ErrorEvent&>(e);
                events.push_back(e.type() + ":" + std::to_string(err.errorID()));
                errorText = err.text();
            });
        }
    }
};

}  // namespace nettest
