/*
 * Loads shared libraries from a prepared application folder and checks the main objects they give,
 * the kind and text of each failure, and the callbacks of asynchronous loads. A loaded module
 * registers its classes in the same registry that the test program uses, which is why its objects
 * can be named and created from here. The damage test reads a good module, works out from its ELF
 * headers how much of the file gets mapped, and writes broken copies next to it. Tests that change
 * the application folder or the installed event loop put that shared state back before they end.
 */
#include <gtest/gtest.h>

#include <elf.h>
#include <link.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <optional>
#include <vector>

#include "fixtures/Greeter.hpp"
#include "runtime/fs/AppFolder.hpp"
#include "runtime/loop/EventLoop.hpp"
#include "runtime/modules/ClassRegistry.hpp"
#include "runtime/modules/ModuleLoader.hpp"

namespace {

// Comes from a build definition. It must be writable, because the damage test creates files and a
// folder under it.
const std::filesystem::path kApp = DORVEL_TEST_MODULE_APP;

using Kind = rt::ModuleErrorKind;

TEST(ModuleLoader, LoadsAModuleWhoseClassesJoinTheSharedRegistry) {
    rt::ModuleLoader loader(kApp);
    const auto result = loader.load("./services/GoodModule.so");
    ASSERT_TRUE(result) << result.error().message;
    const auto& module = result.value();
    // file keeps the text the caller passed, while path is the resolved location on disk.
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
    // The dynamic loader gives the same handle for a library that is already loaded, so the code
    // is shared and only the main object is new. The path also works without the leading dot.
    EXPECT_EQ(again.value().handle, module.handle);
}

TEST(ModuleLoader, FailuresHaveDistinctKindsAndNameTheFile) {
    struct Case {
        const char* path;
        Kind kind;
        const char* detail;  // expected somewhere in the message
    };
    // The table goes from the file through its code to its entry point, then to refused paths. A
    // path with \"..\" is refused even where it leads back into the application folder.
    // BorrowerModule matters because a symbol lookup on a handle also searches the libraries it
    // depends on, so finding the symbol does not prove that the module defines it.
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
        // Compared as text so that a mismatch prints the names of the kinds.
        EXPECT_EQ(rt::toString(result.error().kind), std::string(rt::toString(c.kind)));
        EXPECT_EQ(result.error().file, c.path);
        EXPECT_NE(result.error().message.find(c.path), std::string::npos) << result.error().message;
        EXPECT_NE(result.error().message.find(c.detail), std::string::npos) << result.error().message;
    }

    // An absolute path is refused even though it points at a module inside the application folder.
    const auto absolute = (kApp / "services/GoodModule.so").string();
    const auto result = loader.load(absolute);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind, Kind::Refused);
    EXPECT_NE(result.error().message.find(absolute), std::string::npos);
}

// Damaged copies of a good module file: each must fail as a load that does
// not give code, never by killing the process inside the dynamic loader.
TEST(ModuleLoader, DamagedModuleFilesFailAsNotCodeWithoutBeingMapped) {
    std::ifstream in(kApp / "services/GoodModule.so", std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::string good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Where the file's content that is mapped ends.
    ElfW(Ehdr) header{};
    ASSERT_GT(good.size(), sizeof header);
    // Copied out instead of cast, since the bytes of a string need not be aligned for the ELF
    // structures.
    std::memcpy(&header, good.data(), sizeof header);
    std::size_t mappedEnd = 0;
    for (unsigned i = 0; i < header.e_phnum; ++i) {
        ElfW(Phdr) segment{};
        std::memcpy(&segment, good.data() + header.e_phoff + i * sizeof segment, sizeof segment);
        // The greatest end of any loadable segment in the file. p_filesz is used and not p_memsz,
        // because the zero-filled rest of a segment takes no room in the file. Bytes behind this
        // end are not mapped, so only cuts before it are sure to take away needed content.
        if (segment.p_type == PT_LOAD) mappedEnd = std::max<std::size_t>(mappedEnd, segment.p_offset + segment.p_filesz);
    }
    // Ensures that half of mappedEnd is still beyond 2048 bytes, so that case cuts into the
    // content and not into the ELF header.
    ASSERT_GT(mappedEnd, 4096u);
    std::string farHeaders = good;  // program headers said to start past the end
    // In a 64-bit little-endian ELF header the offset of the program headers fills bytes 32 to 39.
    // Setting the seventh of them to 0x7F puts the offset far beyond any real file.
    farHeaders[32] = char(0xF0);
    farHeaders[38] = char(0x7F);
    std::string wrongClass = good;
    // Byte 4 tells 32-bit (1) from 64-bit (2) files, so swapping the two gives a module of the
    // other word size.
    wrongClass[4] = wrongClass[4] == 1 ? 2 : 1;
    struct Case {
        const char* name;
        std::string content;
        const char* detail;
    };
    // A 64-bit ELF header is 64 bytes long: 40 bytes cut it in two, while 64 keep it whole but
    // lose the program headers it points to. OneByteShort checks the exact limit.
    const Case cases[] = {
        {"Empty", "", "empty"},
        {"PartOfTheHeader", good.substr(0, 40), "cut short"},
        {"HeaderOnly", good.substr(0, 64), "cut short"},
        {"HalfOfTheCode", good.substr(0, mappedEnd / 2), "cut short"},
        {"OneByteShort", good.substr(0, mappedEnd - 1), "cut short"},
        {"FarHeaders", farHeaders, "cut short"},
        {"OtherMachine", wrongClass, "another kind of machine"},
        {"Script", "#!/bin/sh\necho hello\n", "not an ELF file"},
    };
    rt::ModuleLoader loader(kApp);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own file name, so no load can be answered by an earlier one.
        const std::string file = std::string("./services/Damaged") + c.name + ".so";
        // The temporary stream is closed at the end of this statement, so the content is on disk
        // before the load starts.
        std::ofstream(kApp / file, std::ios::binary | std::ios::trunc) << c.content;
        const auto result = loader.load(file);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().kind, Kind::NotAModule);
        EXPECT_NE(result.error().message.find(file), std::string::npos) << result.error().message;
        EXPECT_NE(result.error().message.find(c.detail), std::string::npos) << result.error().message;
    }
    // A folder in the place of a module file.
    std::filesystem::create_directories(kApp / "services/Folder.so");
    // A folder exists under the name, so the failure is NotAModule and not NotFound.
    const auto folder = loader.load("./services/Folder.so");
    ASSERT_FALSE(folder);
    EXPECT_EQ(folder.error().kind, Kind::NotAModule);
}

TEST(ModuleLoader, InterfaceCheckGivesWrongKindAndPassesLoadErrorsOn) {
    rt::ModuleLoader loader(kApp);
    const auto plain = loader.load("./services/PlainModule.so");
    // The load itself succeeds; only asking for the interface fails, so the two steps give
    // separate errors.
    ASSERT_TRUE(plain) << plain.error().message;
    const auto asGreeter = rt::mainObjectAs<fixtures::Greeter>(plain);
    ASSERT_FALSE(asGreeter);
    EXPECT_EQ(asGreeter.error().kind, Kind::WrongKind);
    EXPECT_EQ(asGreeter.error().file, "./services/PlainModule.so");
    // The message has to name the file, the class that was found and the interface that was
    // wanted.
    EXPECT_NE(asGreeter.error().message.find("./services/PlainModule.so"), std::string::npos);
    EXPECT_NE(asGreeter.error().message.find("fixtures.plain::PlainModule"), std::string::npos);
    EXPECT_NE(asGreeter.error().message.find("fixtures::Greeter"), std::string::npos);

    // A failed load passes through the interface check with its own kind, NotFound, and is not
    // reported as WrongKind.
    const auto missing = rt::mainObjectAs<fixtures::Greeter>(loader.load("./services/Missing.so"));
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().kind, Kind::NotFound);

    const auto good = rt::mainObjectAs<fixtures::Greeter>(loader.load("./services/GoodModule.so"));
    ASSERT_TRUE(good);
    EXPECT_EQ(good.value()->greet(), "good module");
}

TEST(ModuleLoader, DefaultBaseIsTheApplicationFolder) {
    // The application folder is shared by the whole process. It is restored before any check,
    // because a failing ASSERT would leave the test early.
    const auto previous = rt::fs::appFolder();
    rt::fs::setAppFolder(kApp / "services");
    rt::ModuleLoader loader;
    const auto inApp = loader.load("./GoodModule.so");
    // Leads back to the same file, but it climbs out of the base folder first and so is refused.
    const auto outside = loader.load("../services/GoodModule.so");
    rt::fs::setAppFolder(previous);
    EXPECT_TRUE(inApp);
    ASSERT_FALSE(outside);
    EXPECT_EQ(outside.error().kind, Kind::Refused);
}

TEST(ModuleLoader, AsyncLoadsCallBackOnlyOnTheLoop) {
    rt::EventLoop given(rt::ClockMode::Virtual);
    rt::EventLoop installed(rt::ClockMode::Virtual);
    // Makes this the current loop, which loadAsync uses when it is called without one.
    rt::EventLoop::install(&installed);
    rt::ModuleLoader loader(kApp);

    std::vector<std::string> done;
    // The result goes to the loop passed as the last argument, although another one is installed.
    // The callbacks refer to done, which has to live until both loops are drained.
    loader.loadAsync("./services/GoodModule.so",
                     [&](const rt::ModuleLoadResult& r) { done.push_back(r ? "given:ok" : "given:failed"); }, &given);
    loader.loadAsync("./services/Missing.so", [&](const rt::ModuleLoadResult& r) {
        done.push_back(!r && r.error().kind == Kind::NotFound ? "current:not found" : "current:unexpected");
    });
    // Neither call may report from inside loadAsync, not even for a file that is missing.
    EXPECT_TRUE(done.empty());

    // Draining one loop runs only its own callback, so the failure arrives first although its load
    // was started second.
    installed.drain();
    EXPECT_EQ(done, (std::vector<std::string>{"current:not found"}));
    given.drain();
    EXPECT_EQ(done, (std::vector<std::string>{"current:not found", "given:ok"}));
    // Draining again must add nothing: each load calls back once.
    given.drain();
    installed.drain();
    EXPECT_EQ(done.size(), 2u);
    // installed is a local object, so it must stop being the current loop before it is destroyed.
    rt::EventLoop::install(nullptr);
}

} // namespace
