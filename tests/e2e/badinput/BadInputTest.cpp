// What a player with a damaged install meets: the device launcher runs as
// its own process, headless on the virtual clock, on a copy of this build's
// application folder and a storage folder of its own, with one file
// damaged. Each case names the damage and what must come of it: lines in
// the trace, texts on screen (the scene dump at the end of the run) and the
// exit status. Whatever the damage, the run never dies of a signal and
// always reaches its end time.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/sql/Database.hpp"
#include "support/TempFolderTest.hpp"

// Damages one file of a fresh application copy or storage folder, runs the launcher on it and
// checks what it left behind. Each test hands a table of cases to runCases, which prepares the
// folders, calls the case's damage function, and passes the folders to launch. That function
// starts the process with this test's own environment, waits for it, and returns exit status,
// trace and final scene for comparison with the case. The order matters: the storage folder must
// exist before the damage is done, and the damage must be complete before the process starts.
extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kStartupFailed = 3;  // the launcher's status after a fatal start-up failure
// The status expected when the command line or the input script is refused. Such a run produces no
// scene and no stop line, so runCases leaves out its screen checks for it.
constexpr int kBadUsage = 2;
// In virtual milliseconds. The same value sets the run's length, the moment of the scene dump and
// the stop line looked for in the trace, so these three must change together. Scripted input has
// to come earlier than this to have an effect.
constexpr std::int64_t kRunFor = 3000;

// The notice the launcher leaves when the framework cannot start.
constexpr const char* kCannotStart = "Part of the game could not be loaded, so it cannot start.";

// A file that is missing or cannot be opened gives an empty string, not a failure. A launch that
// wrote no scene therefore shows up as missing screen texts in the checks.
std::string readFile(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

fs::path binaryDir() {
    // An environment variable that is set but empty counts as unset; the path compiled in through
    // the macro of the same name is then used.
    if (const char* bin = std::getenv("DORVEL_BINARY_DIR"); bin && *bin) return bin;
    return DORVEL_BINARY_DIR;
}

// --- damage, always by putting a new file in place: the copy shares the
// unchanged files with the build through hard links. ---------------------

void replace(const fs::path& file, const std::string& content) { testsupport::replaceFile(file, content); }
// The content is read in full before the file is replaced. A limit beyond the file's length leaves
// the content unchanged, so a case that wants a truncated file needs a limit below its real size.
void cutTo(const fs::path& file, std::size_t bytes) { replace(file, readFile(file).substr(0, bytes)); }
// The first occurrence of `from` in the file becomes `to`.
void edit(const fs::path& file, const std::string& from, const std::string& to) {
    std::string text = readFile(file);
    const auto at = text.find(from);
    // A missing search text is a fatal failure, because the case would otherwise run on an
    // undamaged file. The assertion leaves only this function; runCases notices the failure once
    // the damage function has returned.
    ASSERT_NE(at, std::string::npos) << from << " in " << file;
    text.replace(at, from.size(), to);
    replace(file, text);
}

// Runs statements on a database file, making it when there is none.
void sql(const fs::path& file, const std::vector<std::string>& statements) {
    // The connection is local to this function, so it is gone before the launcher opens the same
    // file.
    rt::sql::Database db;
    ASSERT_TRUE(db.open(file, rt::sql::OpenOptions{}).ok()) << file;
    for (const auto& statement : statements) {
        const auto outcome = db.execute(statement, {});
        // The first statement that fails ends the function, so later statements can rely on the
        // tables made by earlier ones.
        ASSERT_TRUE(outcome.ok()) << statement << ": " << outcome.error().message;
    }
}

struct Folders {
    fs::path app;      // the application folder of the run (its working directory)
    fs::path storage;  // its storage folder
};

// Cases are written as positional lists, so the order of the fields matters. The last three have
// defaults and may be left off, but a case that sets notInTrace must also fill the two before it,
// as in "{}, nullptr, {...}".
struct Case {
    // Also the name of the case's folder below the test's temporary folder, so it must be unique
    // within a test and usable as a folder name.
    const char* name;
    // May be empty, for cases whose fault lies in the arguments or the input script.
    std::function<void(const Folders&)> damage;
    std::vector<std::string> trace;   // each appears in the trace
    std::vector<std::string> screen;  // each appears in the scene dump at the end
    int exitCode;
    std::vector<std::string> args = {};  // more launcher arguments ("@storage" and "@app" are replaced)
    const char* input = nullptr;         // a scripted input file's text
    std::vector<std::string> notInTrace = {};
};

struct RunResult {
    // Stays -1 when the process could not be started at all, a value no case expects.
    int exitCode = -1;
    std::string trace;
    std::string scene;
};

// Runs the launcher once and blocks until it ends. The log, the scene dump and any input script go
// to `out`, beside the application and storage folders, so they do not alter what the launcher
// finds there.
RunResult launch(const Folders& f, const fs::path& out, const Case& c) {
    const fs::path dump = out / "scene.txt";
    std::vector<std::string> args{(f.app / "DorvelCat").string(),
                                  "--verbose",
                                  "--headless",
                                  "--virtual-clock",
                                  "--run-for",
                                  std::to_string(kRunFor),
                                  "--storage-dir",
                                  f.storage.string(),
                                  "--dump-scene",
                                  std::to_string(kRunFor) + ":" + dump.string()};
    if (c.input) {
        std::ofstream(out / "input.txt") << c.input;
        args.insert(args.end(), {"--input", (out / "input.txt").string()});
    }
    // A placeholder is replaced only when it is the whole argument. These arguments come after the
    // standard ones: the bad-run-time case thus sends "--run-for 3000" first and "--run-for soon"
    // later, and expects the run to be refused.
    for (std::string a : c.args) {
        if (a == "@storage") a = f.storage.string();
        if (a == "@app") a = f.app.string();
        args.push_back(a);
    }
    const fs::path log = out / "stderr.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard error is the trace that the cases examine. Truncating the file keeps out text from
    // an earlier run.
    posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    // The launcher names its files relative to the working directory, as in "./flashvars.xml", so
    // it must start inside the damaged copy.
    posix_spawn_file_actions_addchdir_np(&actions, f.app.c_str());
    std::vector<char*> argv;
    // The pointers refer to the strings held in args, so args must not be changed from here until
    // the process has been spawned. The list has to end with a null pointer.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    RunResult r;
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        // A death by signal becomes 128 plus the signal number, as shells report it: a
        // segmentation fault, signal 11, gives 139. No case expects such a value, so a crash fails
        // the status check.
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    r.trace = readFile(log);
    r.scene = readFile(dump);
    return r;
}

class BadInput : public testsupport::TempFolderTest {
protected:
    BadInput() : TempFolderTest("e2e-badinput") {}

    // Runs the cases in order, each in its own folder. Failed expectations are recorded and the
    // next case still runs, whereas a fatal failure or a skip during the damage ends the whole
    // table.
    void runCases(const std::vector<Case>& cases) {
        const fs::path built = binaryDir() / "app";
        ASSERT_TRUE(fs::exists(built / "DorvelCat")) << built;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const fs::path out = dir / c.name;
            // The storage folder starts out empty, so a database found there by the launcher can
            // only come from the case's damage.
            const Folders f{privateApp({}, std::string(c.name) + "/app", built), out / "storage"};
            fs::create_directories(f.storage);
            // Calling an empty std::function would throw, hence the test.
            if (c.damage) c.damage(f);
            // Assertions and skips inside the damage function return only from that function.
            // Without this check the launcher would run on a half-damaged folder.
            if (HasFatalFailure() || IsSkipped()) return;
            const RunResult run = launch(f, out, c);
            // Only the last 6000 characters of the trace are printed on a failure, since some
            // cases produce very long input.
            EXPECT_EQ(run.exitCode, c.exitCode) << run.trace.substr(run.trace.size() > 6000 ? run.trace.size() - 6000 : 0);
            for (const auto& line : c.trace)
                EXPECT_NE(run.trace.find(line), std::string::npos) << "trace lacks: " << line;
            for (const auto& line : c.notInTrace)
                EXPECT_EQ(run.trace.find(line), std::string::npos) << "trace has: " << line;
            for (const auto& text : c.screen)
                EXPECT_NE(run.scene.find(text), std::string::npos) << "screen lacks: " << text << "\n" << run.scene;
            if (c.exitCode == kBadUsage) continue;  // nothing ran
            // Every place and size on screen is a plain number.
            std::istringstream words(run.scene);
            // The dump is split at white space and the two characters of the prefix are dropped:
            // "x=-12.5" leaves "-12.5" and passes, while "w=nan", "h=inf" and "w=1e62" contain
            // letters and fail.
            for (std::string word; words >> word;) {
                if (!(word.starts_with("x=") || word.starts_with("y=") || word.starts_with("w=") ||
                      word.starts_with("h=")))
                    continue;
                const std::string number = word.substr(2);
                EXPECT_TRUE(!number.empty() && number.find_first_not_of("-0123456789.") == std::string::npos)
                    << word;
            }
            // It ran to its end: no crash, no hang.
            EXPECT_NE(run.trace.find("frontend: stopped at " + std::to_string(kRunFor) + " ms"), std::string::npos);
            // A run that cannot start says so on screen.
            if (c.exitCode == kStartupFailed)
                EXPECT_NE(run.scene.find("Sprite name=errorNotice "), std::string::npos) << run.scene;
        }
    }
};

// Faults that leave no readable document stop the start-up with status 3, while an odd value in a
// well-formed document lets it finish with status 0. In the UTF-8 case the value is "0" followed
// by 0xFF, so the first bad byte is at offset 1, counted from zero.
TEST_F(BadInput, Configuration) {
    // The trace must show the first 200 characters and the full length of 5000000. The huge-value
    // case also forbids a run of 201 characters, so a cut even one character later would fail.
    const std::string huge(5'000'000, 'v');
    runCases({
        {"missing", [](const Folders& f) { fs::remove(f.app / "flashvars.xml"); },
         {"[DorvelCat] (onConfigurationFailed) ./flashvars.xml cannot be read"},
         {"settings file is missing", "Please reinstall the game."}, kStartupFailed},
        {"empty", [](const Folders& f) { replace(f.app / "flashvars.xml", ""); },
         {"./flashvars.xml is not well-formed"}, {"settings file is damaged"}, kStartupFailed},
        {"malformed", [](const Folders& f) { replace(f.app / "flashvars.xml", "<flashvars><isLive>0</flashvars>"); },
         {"./flashvars.xml is not well-formed"}, {"settings file is damaged"}, kStartupFailed},
        {"not-xml", [](const Folders& f) { replace(f.app / "flashvars.xml", std::string("\x7f" "ELF\x02\x01", 6)); },
         {"./flashvars.xml is not well-formed"}, {"settings file is damaged"}, kStartupFailed},
        // Entities are never expanded: the value keeps the reference as text.
        {"entity-declaration",
         [](const Folders& f) {
             // Declares one entity with inline text and one that points to a file. If either were
             // expanded, "EXPANDED" or the "root:" of the password file could reach the trace, and
             // both are forbidden there.
             edit(f.app / "flashvars.xml", "<flashvars>",
                  "<!DOCTYPE flashvars [<!ENTITY big \"EXPANDED\"><!ENTITY ext SYSTEM \"/etc/passwd\">]><flashvars>");
             // The second edit reads the file again and so keeps the declarations that the first
             // one added.
             edit(f.app / "flashvars.xml", "<isWide>0</isWide>", "<isWide>&big;&ext;</isWide>");
         },
         {"Core::setFlashVarsByXML :: _flashVars[isWide] = &big;&ext;",
          "[CoreFilesLoader] (allCoreContentLoadedHandler) All core content loaded"},
         {}, 0, {}, nullptr, {"EXPANDED", "root:"}},
        {"value-not-utf8",
         [](const Folders& f) { edit(f.app / "flashvars.xml", "<isWide>0</isWide>", "<isWide>0\xFF\xC3</isWide>"); },
         {"SEV_4_ERROR - The value of isWide in flashvars.xml is not valid UTF-8 (byte 1)",
          "[CoreFilesLoader] (allCoreContentLoadedHandler) All core content loaded"},
         {}, 0},
        // A huge value is kept whole but traced cut.
        {"huge-value",
         [huge](const Folders& f) { edit(f.app / "flashvars.xml", "<isWide>0</isWide>", "<isWide>" + huge + "</isWide>"); },
         {"Core::setFlashVarsByXML :: _flashVars[isWide] = " + huge.substr(0, 200) + "... (cut, 5000000 characters)",
          "[CoreFilesLoader] (allCoreContentLoadedHandler) All core content loaded"},
         {}, 0, {}, nullptr, {huge.substr(0, 201)}},
    });
}

TEST_F(BadInput, ModuleListsAndModuleFiles) {
    const char* list = "services/services_mobile.xml";
    // What the fatal module cases share: the critical error line, the notice on screen and the
    // failed status. Its name and damage are filled in by the helper below.
    const Case broken{"", {}, {"[CoreFilesLoader] (coreCriticalErrorHandler) Failing in the core."}, {kCannotStart},
                      kStartupFailed};
    // Builds a case from the shared one and appends the specific message. Both lines must then
    // appear in the trace, so a start-up that stops for another reason does not pass.
    auto failing = [&](const char* name, std::function<void(const Folders&)> damage, std::string traced) {
        Case c = broken;
        c.name = name;
        c.damage = std::move(damage);
        c.trace.push_back(std::move(traced));
        return c;
    };
    // A listed name is placed between "./services/" and ".so". So "/bin/ls" becomes
    // "./services//bin/ls.so", which stays below the folder and fails to load, while
    // "../lib/libfw_base" leads out of it and is refused.
    runCases({
        failing("list-malformed", [list](const Folders& f) { replace(f.app / list, "<services><service>"); },
                "./services/services_mobile.xml is not a well-formed module list"),
        failing("list-missing", [list](const Folders& f) { fs::remove(f.app / list); },
                "./services/services_mobile.xml failed to load during phase one of loading the framework"),
        failing("list-parent-path",
                [list](const Folders& f) { edit(f.app / list, "<name>LogService</name>", "<name>../lib/libfw_base</name>"); },
                "Refused to load module code from \"./services/../lib/libfw_base.so\""),
        failing("list-absolute-path",
                [list](const Folders& f) { edit(f.app / list, "<name>LogService</name>", "<name>/bin/ls</name>"); },
                "Failed to load ./services//bin/ls.so"),
        failing("module-garbage",
                [](const Folders& f) { replace(f.app / "services/LogService.so", std::string(70000, '\x5a')); },
                "Module file ./services/LogService.so does not load as code: it is not an ELF file"),
        failing("module-empty", [](const Folders& f) { replace(f.app / "services/LogService.so", ""); },
                "Module file ./services/LogService.so does not load as code: it is empty"),
        failing("module-directory",
                [](const Folders& f) {
                    // The file has to go first, because a folder cannot be made under a name that
                    // is taken.
                    fs::remove(f.app / "services/LogService.so");
                    fs::create_directory(f.app / "services/LogService.so");
                },
                "Module file ./services/LogService.so does not load as code: it is not a regular file"),
        failing("module-symlink-out",
                [](const Folders& f) {
                    fs::remove(f.app / "services/LogService.so");
                    // The link's own name lies inside the services folder and its target is a real
                    // program, so only following the link shows that it leads outside.
                    fs::create_symlink("/bin/ls", f.app / "services/LogService.so");
                },
                "Refused to load module code from \"./services/LogService.so\""),
        failing("module-truncated", [](const Folders& f) { cutTo(f.app / "services/LogService.so", 30000); },
                "Module file ./services/LogService.so does not load as code: it is cut short"),
        // A module file copied over another: named as the file at fault
        // (the module it holds then fails where it belongs).
        failing("module-of-another-module",
                [](const Folders& f) {
                    // Removing the name first detaches this copy from the build's file, which may
                    // share its data through a hard link. Also, copy_file without options fails
                    // when the target exists.
                    fs::remove(f.app / "services/LogService.so");
                    // The copied file is valid code, so only the module name it holds can show
                    // that it is in the wrong place.
                    fs::copy_file(f.app / "services/TimerService.so", f.app / "services/LogService.so");
                },
                "SEV_3_ERROR - ./services/LogService.so holds the module TimerService, not LogService"),
        failing("module-missing", [](const Folders& f) { fs::remove(f.app / "services/LogService.so"); },
                "Module file not found: ./services/LogService.so"),
        // A name listed twice is loaded once.
        {"list-duplicate",
         [list](const Folders& f) {
             // The replacement closes the first service element and opens a second one with the
             // same name; the closing tag already in the file then ends the second.
             edit(f.app / list, "<name>LogService</name>", "<name>LogService</name></service><service><name>LogService</name>");
         },
         {"[CoreFilesLoader] (allCoreContentLoadedHandler) All core content loaded"}, {}, 0},
    });
}

// Damage to the registry, the layouts or the language file stops the start-up, while a broken
// asset map is only reported and the run ends with 0. Several cases damage the language file
// merely to bring up an error popup.
TEST_F(BadInput, DataFilesSkinsAndTexts) {
    // The popup's OK button, where the error popup of a damaged language
    // file puts it.
    const char* pressOk = "500 move 384 760\n510 down 384 760\n520 up 384 760\n";
    runCases({
        {"registry-malformed",
         [](const Folders& f) { replace(f.app / "subApplications/subApplications.xml", "<subApplications><x>"); },
         {"[ViewService] (onDataLoadError) ./subApplications/subApplications.xml is not well-formed XML",
          "[CoreFilesLoader] (startupFailureHandler) Start-up stopped: Failed to load critical data."},
         {kCannotStart}, kStartupFailed},
        {"layouts-malformed", [](const Folders& f) { replace(f.app / "services/assets/layouts.xml", "<layouts"); },
         {"[ViewService] (onDataLoadError) ./services/assets/layouts.xml is not well-formed XML"}, {kCannotStart},
         kStartupFailed},
        {"layouts-missing", [](const Folders& f) { fs::remove(f.app / "services/assets/layouts.xml"); },
         {"[ViewService] (onDataLoadError) ./services/assets/layouts.xml could not be loaded"}, {kCannotStart},
         kStartupFailed},
        // The language file's popup comes first; once confirmed, the plain
        // notice stays.
        {"language-malformed", [](const Folders& f) { replace(f.app / "services/assets/lang.xml", "<lang><x>"); },
         {"Language file unusable, start-up stops: ./services/assets/lang.xml"}, {kCannotStart}, kStartupFailed, {},
         pressOk},
        {"language-malformed-unconfirmed",
         [](const Folders& f) { replace(f.app / "services/assets/lang.xml", "<lang><x>"); },
         {"Language file unusable"}, {"OkOnlyPopup", "The game could not read its language settings."}, 0},
        // Without the popup skin, the error popup is drawn plain.
        {"popup-skin-missing-with-an-error",
         [](const Folders& f) {
             // Two faults are needed here: the missing skin alone would go unnoticed, as the popup
             // is drawn only when there is an error to show.
             fs::remove(f.app / "utilities/assets/PiecedPopup.skin");
             replace(f.app / "services/assets/lang.xml", "<lang><x>");
         },
         {"a plain popup is shown instead"},
         {"OkOnlyPopup", "Sprite name=panel ", "The game could not read its language settings."}, 0},
        {"popup-skin-malformed-with-an-error",
         [](const Folders& f) {
             replace(f.app / "utilities/assets/PiecedPopup.skin", "{\"symbols\": [");
             replace(f.app / "services/assets/lang.xml", "<lang><x>");
         },
         {"a plain popup is shown instead"}, {"OkOnlyPopup", "The game could not read its language settings."}, 0},
        {"language-not-utf8",
         [](const Folders& f) { edit(f.app / "services/assets/lang.xml", "<lang>", "<lang><!-- caf\xE9 -->"); },
         {"./services/assets/lang.xml is not valid UTF-8",
          "[CoreFilesLoader] (allCoreContentLoadedHandler) All core content loaded"},
         {}, 0},
        // Sizes far beyond any screen are written out whole in the dump.
        {"popup-skin-huge-sizes",
         [](const Folders& f) {
             // The search text must match the skin's indentation and line breaks exactly. The new
             // sizes have dozens and hundreds of digits; written with an exponent, they would fail
             // the plain number check in runCases.
             edit(f.app / "utilities/assets/PiecedPopup.skin", "        700,\n        130\n",
                  "        1e62,\n        1e300\n");
             replace(f.app / "services/assets/lang.xml", "<lang><x>");
         },
         {"Language file unusable"}, {"OkOnlyPopup", "The game could not read its language settings."}, 0},
        {"asset-map-huge",
         [](const Folders& f) {
             std::string map = readFile(f.app / "subApplications/Quarklab/2@assetMap.json");
             // The last closing brace ends the outermost object. Inserting a member just before it
             // keeps the JSON valid, so the case tests size alone: 20 million extra characters.
             const auto end = map.rfind('}');
             map.insert(end, ", \"padding\": \"" + std::string(20'000'000, 'p') + "\"");
             replace(f.app / "subApplications/Quarklab/2@assetMap.json", map);
         },
         {"[CoreFilesLoader] (allCoreContentLoadedHandler) All core content loaded"}, {}, 0},
        {"asset-map-malformed", [](const Folders& f) { replace(f.app / "subApplications/Quarklab/2@assetMap.json", "{broken"); },
         {"Asset Map file ./subApplications/Quarklab/2@assetMap.json is not a valid asset map"}, {}, 0},
    });
}

// The damage here is in the storage folder, not in the application copy. Each case expects a popup
// and status 0, because an unusable database does not stop the start-up. The cut-short file holds
// 15 bytes, one less than the 16-byte signature that opens an SQLite file.
TEST_F(BadInput, Database) {
    runCases({
        // Reported while the framework starts, shown once popups can be.
        {"not-a-database",
         [](const Folders& f) { replace(f.storage / "DorvelCat.db", std::string(4096, 'g')); },
         {"file is not a database", "(showPopupMessage) Kept until the service has started"},
         {"OkOnlyPopup", "could not be opened"}, 0},
        // Another program's tables of the same names, and one more: all
        // kept, the first reported on screen.
        {"foreign-schema",
         [](const Folders& f) {
             // PlayerData has the expected name but the columns name and score, so a check by
             // table name alone would accept it. The table notes covers the other message, about
             // tables that do not belong to the game.
             sql(f.storage / "DorvelCat.db", {"CREATE TABLE PlayerData (name text, score int)",
                                              "INSERT INTO PlayerData VALUES ('pat', 7)", "CREATE TABLE notes (t text)",
                                              "INSERT INTO notes VALUES ('keep me')"});
         },
         {"table PlayerData of ", "has other columns than this game keeps", "also holds the tables notes"},
         {"OkOnlyPopup", "that this game did not make"}, 0},
        {"folder-in-its-place", [](const Folders& f) { fs::create_directory(f.storage / "DorvelCat.db"); },
         {"LocalStorageService::onOpenError :: local database could not be opened"},
         {"OkOnlyPopup", "could not be opened"}, 0},
        {"cut-short",
         [](const Folders& f) { replace(f.storage / "DorvelCat.db", "SQLite format 3"); },
         {"LocalStorageService::onOpenError"}, {"OkOnlyPopup", "could not be opened"}, 0},
    });
}

// A database that cannot be written (the superuser writes any file, so
// the file is made immutable) is reported, and its rows stay readable.
TEST_F(BadInput, DatabaseThatCannotBeWritten) {
    runCases({
        {"read-only",
         [](const Folders& f) {
             const fs::path file = f.storage / "DorvelCat.db";
             // The table and its row must be written before the file is made immutable, since
             // after that this test could not write them either.
             sql(file, {"CREATE TABLE PlayerData (userId int NOT NULL, key varchar(255), playerData blob NULL)",
                        "INSERT INTO PlayerData VALUES (1, 'k', x'00')"});
             // A non-zero status means the flag could not be set, for lack of rights or of support
             // in the file system. The skip leaves only this function; runCases then returns
             // without launching.
             if (std::system(("chattr +i '" + file.string() + "' 2>/dev/null").c_str()) != 0)
                 GTEST_SKIP() << "the file system cannot make a file immutable";
         },
         {"LocalStorageService::checkWritable :: attempt to write a readonly database"},
         {"OkOnlyPopup", "cannot be written"}, 0},
    });
    // The path repeats the case's name, "read-only", and must follow it if that changes. These
    // lines also run after a skip, when the file exists but was not made immutable.
    const fs::path file = dir / "read-only/storage/DorvelCat.db";
    // The flag has to be cleared before the file is opened again with the default options, and an
    // immutable file could not be deleted with the temporary folder.
    std::system(("chattr -i '" + file.string() + "' 2>/dev/null").c_str());
    rt::sql::Database db;
    ASSERT_TRUE(db.open(file, rt::sql::OpenOptions{}).ok());
    const auto rows = db.execute("SELECT * FROM PlayerData", {});
    ASSERT_TRUE(rows.ok());
    // Checks that the statement gave a row set before it is dereferenced below. One row is
    // expected, the one inserted before the launch.
    ASSERT_TRUE(rows.value().rows);
    EXPECT_EQ(rows.value().rows->size(), 1u);
}

TEST_F(BadInput, LauncherFlagsAndInputScripts) {
    runCases({
        {"unknown-flag", {}, {"unknown argument \"--no-such-flag\""}, {}, kBadUsage, {"--no-such-flag"}},
        {"missing-input-script", {}, {"cannot read input script"}, {}, kBadUsage, {"--input", "@storage/none.txt"}},
        {"malformed-input-script", {}, {"line 1: expected"}, {}, kBadUsage, {}, "garbage\n"},
        {"input-going-backwards", {}, {"line 2:"}, {}, kBadUsage, {}, "100 move 1 1\n50 move 2 2\n"},
        {"bad-run-time", {}, {"--run-for"}, {}, kBadUsage, {"--run-for", "soon"}},
    });
}

} // namespace
