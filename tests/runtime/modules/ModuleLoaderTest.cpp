#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <vector>

#include "fixtures/Greeter.hpp"
#include "runtime/fs/AppFolder.hpp"
#include "runtime/loop/EventLoop.hpp"
#include "runtime/modules/ClassRegistry.hpp"
#include "runtime/modules/ModuleLoader.hpp"

namespace {

const std::filesystem::path kApp = DORVEL_TEST_MODULE_APP;

using Kind = rt::ModuleErrorKind;

TEST(ModuleLoader, LoadsAModuleWhoseClassesJoinTheSharedRegistry) {
    rt::ModuleLoader loader(kApp);
    const auto result = loader.load("./services/GoodModule.so");
    ASSERT_TRUE(result) << result.error().message;
    const auto& module = result.value();
    EXPECT_EQ(module.file, "./services/GoodModule.so");
    EXPECT_EQ(module.path, std::filesystem::canonical(kApp / "services/GoodModule.so"));
    EXPECT_NE(module.handle, nullptr);

    // The main class was registered by the module itself.
    EXPECT_EQ(rt::qualifiedClassName(*module.mainObject), "fixtures.good::GoodModule");
    EXPECT_EQ(rt::simpleClassName(*module.mainObject), "GoodModule");
    const auto greeter = module.as<fixtures::Greeter>();
    ASSERT_TRUE(greeter);
    EXPECT_EQ(greeter.value()->greet(), "good module");

    // Classes of the module are made by name from outside it.
    auto made = rt::ClassRegistry::instance().create("fixtures.good::Helper");
    ASSERT_TRUE(made) << made.error().message;
    auto helper = made.value();
    ASSERT_NE(dynamic_cast<fixtures::Greeter*>(helper.get()), nullptr);
    EXPECT_EQ(dynamic_cast<fixtures::Greeter*>(helper.get())->greet(), "helper");
    EXPECT_EQ(rt::qualifiedClassName(*helper), "fixtures.good::Helper");

    // Each load makes a new main object from the same code.
    const auto again = loader.load("services/GoodModule.so");
    ASSERT_TRUE(again);
    EXPECT_NE(again.value().mainObject, module.mainObject);
    EXPECT_EQ(again.value().handle, module.handle);
}

TEST(ModuleLoader, FailuresHaveDistinctKindsAndNameTheFile) {
    struct Case {
        const char* path;
        Kind kind;
        const char* detail;  // expected somewhere in the message
    };
    const Case cases[] = {
        {"./services/Missing.so", Kind::NotFound, "not found"},
        {"./services/NotCode.so", Kind::NotAModule, "does not load as code"},
        {"./services/UnresolvedModule.so", Kind::NotAModule, "fixtures_function_nobody_defines"},
        {"./services/NoEntryModule.so", Kind::NoEntryPoint, "dorvel_module_create"},
        // Its only entry point belongs to a library it links against.
        {"./services/BorrowerModule.so", Kind::NoEntryPoint, "dorvel_module_create"},
        {"./services/ThrowingModule.so", Kind::EntryFailed, "settings are missing"},
        {"./services/EmptyEntryModule.so", Kind::EntryFailed, "no main object"},
        {"../modules-app/services/GoodModule.so", Kind::Refused, "application folder"},
        {"./services/../services/GoodModule.so", Kind::Refused, "application folder"},
        {"http://127.0.0.1/services/GoodModule.so", Kind::Refused, "application folder"},
        {"file:services/GoodModule.so", Kind::Refused, "application folder"},
        {"", Kind::Refused, "application folder"},
    };
    rt::ModuleLoader loader(kApp);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const auto result = loader.load(c.path);
        ASSERT_FALSE(result);
        EXPECT_EQ(rt::toString(result.error().kind), std::string(rt::toString(c.kind)));
        EXPECT_EQ(result.error().file, c.path);
        EXPECT_NE(result.error().message.find(c.path), std::string::npos) << result.error().message;
        EXPECT_NE(result.error().message.find(c.detail), std::string::npos) << result.error().message;
    }

    const auto absolute = (kApp / "services/GoodModule.so").string();
    const auto result = loader.load(absolute);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind, Kind::Refused);
    EXPECT_NE(result.error().message.find(absolute), std::string::npos);
}

TEST(ModuleLoader, InterfaceCheckGivesWrongKindAndPassesLoadErrorsOn) {
    rt::ModuleLoader loader(kApp);
    const auto plain = loader.load("./services/PlainModule.so");
    ASSERT_TRUE(plain) << plain.error().message;
    const auto asGreeter = rt::mainObjectAs<fixtures::Greeter>(plain);
    ASSERT_FALSE(asGreeter);
    EXPECT_EQ(asGreeter.error().kind, Kind::WrongKind);
    EXPECT_EQ(asGreeter.error().file, "./services/PlainModule.so");
    EXPECT_NE(asGreeter.error().message.find("./services/PlainModule.so"), std::string::npos);
    EXPECT_NE(asGreeter.error().message.find("fixtures.plain::PlainModule"), std::string::npos);
    EXPECT_NE(asGreeter.error().message.find("fixtures::Greeter"), std::string::npos);

    const auto missing = rt::mainObjectAs<fixtures::Greeter>(loader.load("./services/Missing.so"));
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().kind, Kind::NotFound);

    const auto good = rt::mainObjectAs<fixtures::Greeter>(loader.load("./services/GoodModule.so"));
    ASSERT_TRUE(good);
    EXPECT_EQ(good.value()->greet(), "good module");
}

TEST(ModuleLoader, DefaultBaseIsTheApplicationFolder) {
    const auto previous = rt::fs::appFolder();
    rt::fs::setAppFolder(kApp / "services");
    rt::ModuleLoader loader;
    const auto inApp = loader.load("./GoodModule.so");
    const auto outside = loader.load("../services/GoodModule.so");
    rt::fs::setAppFolder(previous);
    EXPECT_TRUE(inApp);
    ASSERT_FALSE(outside);
    EXPECT_EQ(outside.error().kind, Kind::Refused);
}

TEST(ModuleLoader, AsyncLoadsCallBackOnlyOnTheLoop) {
    rt::EventLoop given(rt::ClockMode::Virtual);
    rt::EventLoop installed(rt::ClockMode::Virtual);
    rt::EventLoop::install(&installed);
    rt::ModuleLoader loader(kApp);

    std::vector<std::string> done;
    loader.loadAsync("./services/GoodModule.so",
                     [&](const rt::ModuleLoadResult& r) { done.push_back(r ? "given:ok" : "given:failed"); }, &given);
    loader.loadAsync("./services/Missing.so", [&](const rt::ModuleLoadResult& r) {
        done.push_back(!r && r.error().kind == Kind::NotFound ? "current:not found" : "current:unexpected");
    });
    EXPECT_TRUE(done.empty());

    installed.drain();
    EXPECT_EQ(done, (std::vector<std::string>{"current:not found"}));
    given.drain();
    EXPECT_EQ(done, (std::vector<std::string>{"current:not found", "given:ok"}));
    given.drain();
    installed.drain();
    EXPECT_EQ(done.size(), 2u);
    rt::EventLoop::install(nullptr);
}

} // namespace
