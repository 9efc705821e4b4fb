// amfdump and xtea as their users run them: output lines, exit codes.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "runtime/remoting/Amf.hpp"
#include "runtime/remoting/Envelope.hpp"
#include "support/HostileAmf.hpp"

namespace {

using namespace rt::remoting;
namespace fs = std::filesystem;

struct Run {
    // Stays -1 when the process could not be started or was ended by a signal, so it can never
    // match an expected 0 or 2.
    int exitCode = -1;
    std::string out;
};

// Looks under DORVEL_BINARY_DIR, or under the working directory when the variable is unset. With a
// wrong directory the shell itself returns 127, which is distinct from the tools' own 2.
std::string bin(const std::string& tool) {
    const char* dir = std::getenv("DORVEL_BINARY_DIR");
    return std::string(dir ? dir : ".") + "/bin/" + tool;
}

// Runs the command line; stdout only (stderr goes to a file read as `err`).
Run run(const std::string& command, std::string* err = nullptr) {
    // The pid keeps test processes running side by side apart. Calls within one process share the
    // name, which works because each call finishes and removes the file before the next.
    const fs::path errFile = fs::temp_directory_path() / ("tools-test-" + std::to_string(::getpid()) + ".err");
    Run r;
    // popen hands the line to a shell, so arguments need shell quoting, and the appended redirect
    // applies only to the last command in it.
    FILE* p = ::popen((command + " 2>" + errFile.string()).c_str(), "r");
    if (!p) return r;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) r.out.append(buffer, n);
    // pclose waits for the child to exit, so the error file is complete before it is read below.
    int status = ::pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (err) {
        std::ifstream f(errFile);
        err->assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    }
    fs::remove(errFile);
    return r;
}

class AmfDump : public ::testing::Test {
protected:
    fs::path dir = fs::temp_directory_path() / ("amfdump-test-" + std::to_string(::getpid()));
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }
    std::string file(const std::string& name, const std::string& bytes) {
        const fs::path p = dir / name;
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before a tool opens it.
        std::ofstream(p, std::ios::binary) << bytes;
        return p.string();
    }
};

TEST_F(AmfDump, PrintsEveryKindAsJson) {
    auto inner = makeObject();
    inner->set("k", 1);
    auto typed = makeObject("game.Item");
    // 268435456 is 2^28, one past the largest signed 29-bit integer. The dump must still print it
    // without a decimal point.
    typed->set("id", 268435456);  // outside 29 bits: a double on the wire
    auto dict = std::make_shared<Dictionary>();
    dict->entries = {{Value("a"), Value(true)}};
    auto vec = std::make_shared<Vector>(VectorType::Double);
    vec->items = {Value(1.5)};
    auto root = makeObject();
    root->set("typed", Value(typed));
    root->set("date", Value(std::make_shared<Date>(86400000.0)));
    root->set("bytes", Value(std::make_shared<ByteArray>(std::string("\x01\xfe", 2))));
    root->set("xml", Value(std::make_shared<XmlText>(NodeKind::Xml, "<r/>")));
    root->set("u", Value());
    root->set("dict", Value(dict));
    root->set("vec", Value(vec));
    root->set("one", Value(inner));
    // The same object a second time is a shared reference, not a cycle, so it is expected in full
    // again. Only self, which points back to an enclosing object, becomes $cycle.
    root->set("again", Value(inner));
    root->set("self", Value::weak(root));
    const auto r = run(bin("amfdump") + " " + file("kinds.amf3", encodeAmf3(Value(root))));
    EXPECT_EQ(r.exitCode, 0);
    // The match is exact: keys come out in the order they were set, and only the object with a
    // class name carries $class.
    EXPECT_EQ(r.out,
              R"({"typed":{"$class":"game.Item","id":268435456},"date":{"$date":86400000},"bytes":{"$bytes":"01fe"},)"
              R"("xml":{"$xml":"<r/>"},"u":{"$undefined":true},"dict":{"$dict":[["a",true]]},"vec":{"$vector":[1.5]},)"
              R"("one":{"k":1},"again":{"k":1},"self":{"$cycle":true}})"
              "\n");

    const auto zero = run(bin("amfdump") + " --amf0 " + file("zero.amf0", encodeAmf0(Value(inner))));
    EXPECT_EQ(zero.exitCode, 0);
    EXPECT_EQ(zero.out, "{\"k\":1}\n");
}

TEST_F(AmfDump, EnvelopeAndMalformedInput) {
    Envelope env;
    env.headers.push_back({"AppendToGatewayUrl", false, Value("?s=1")});
    env.messages.push_back(callMessage("AccountService.login", 1, {Value("ann")}));
    const auto r = run(bin("amfdump") + " --envelope " + file("call.env", encodeEnvelope(env)));
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out,
              R"({"version":3,"headers":[{"name":"AppendToGatewayUrl","mustUnderstand":false,"value":"?s=1"}],)"
              R"("messages":[{"target":"AccountService.login","response":"/1","body":["ann"]}]})"
              "\n");

    struct Case {
        std::string args;
    };
    // Three bytes hold the array marker, its count of one and the empty key that ends the named
    // part, so the promised string is missing.
    const std::string truncated = file("truncated.amf3", encodeAmf3(Value(makeArray({Value("abc")}))).substr(0, 3));
    // 40 levels of two references each to the level below: refused at once.
    const std::string doubling = file("doubling.amf3", testsupport::hostile::referenceDoubling(40));
    {
        std::string err;
        const auto refused = run(bin("amfdump") + " --amf3 " + doubling, &err);
        EXPECT_EQ(refused.exitCode, 2);
        EXPECT_EQ(refused.out, "");
        EXPECT_NE(err.find("too many values: 279 bytes of input may make at most"), std::string::npos) << err;
    }
    // The same cut bytes go through all three decoders, followed by an absent file, an unknown
    // option and no arguments.
    for (const std::string& args : {" " + truncated, " --envelope " + truncated, " --amf0 " + truncated,
                                    " " + (dir / "missing.amf3").string(), std::string(" --bogus x"), std::string("")}) {
        SCOPED_TRACE(args);
        std::string err;
        const auto bad = run(bin("amfdump") + args, &err);
        EXPECT_EQ(bad.exitCode, 2);
        EXPECT_EQ(bad.out, "");
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << "one clear line: " << err;
    }
}

TEST(Xtea, StandardVectorAndRoundTrip) {
    const std::string key = "000102030405060708090a0b0c0d0e0f";
    // Eight characters fill exactly one 64-bit block, hence 16 hex digits and a newline.
    EXPECT_EQ(run(bin("xtea") + " enc --key " + key + " ABCDEFGH").out, "497df3d072612cb5\n");
    EXPECT_EQ(run(bin("xtea") + " dec --key " + key + " 497df3d072612cb5").out, "ABCDEFGH\n");
    // The single quotes keep the shell from interpreting the parentheses.
    const auto withToken = run(bin("xtea") + " enc --key " + key + " --token 00112233445566778899aabbccddeeff 'Items(12,15)'");
    ASSERT_EQ(withToken.exitCode, 0);
    ASSERT_EQ(withToken.out.substr(0, 32), "00112233445566778899aabbccddeeff");
    // Drops the 32 token digits in front and the newline at the end. The 12-character text fills
    // two 8-byte blocks, so 65 - 33 leaves 32 digits, and decryption must shed four bytes of
    // padding.
    const std::string hex = withToken.out.substr(32, withToken.out.size() - 33);
    EXPECT_EQ(run(bin("xtea") + " dec --key " + key + " " + hex).out, "Items(12,15)\n") << "no trailing NULs";

    // In order: no key, a key of two bytes instead of 16, five hex digits that cannot form a
    // block, an unknown command, and nothing at all.
    for (const std::string& args : {std::string(" enc ABCDEFGH"), std::string(" enc --key 0011 ABCDEFGH"), " dec --key " + key + " 12345",
                                    std::string(" frob --key x y"), std::string("")}) {
        SCOPED_TRACE(args);
        std::string err;
        const auto bad = run(bin("xtea") + args, &err);
        EXPECT_EQ(bad.exitCode, 2);
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    }
}

TEST(GameServer, RefusesBadArgumentsAndAnUnusableDataFile) {
    // Port 0 is a valid request for any free port, so the missing directory is the only fault in
    // that case. run waits for the process to end, so a server that accepted one of these and kept
    // serving would hang the test instead of failing it.
    for (const std::string& args : {std::string(""), std::string(" --port 99999 --data /tmp/x.db"),
                                    std::string(" --data /nonexistent-dir/x.db --port 0"), std::string(" --frob")}) {
        SCOPED_TRACE(args);
        EXPECT_EQ(run(bin("game-server") + args).exitCode, 2);
    }
}

}  // namespace
