// Server settings are addresses: what passes, what is refused, and that the
// refusal names the setting; the reply limit the configuration sets.

#include <gtest/gtest.h>

#include "core/ServerSettings.hpp"
#include "runtime/net/ServerAddress.hpp"
#include "runtime/net/URLRequest.hpp"
#include "runtime/remoting/Amf.hpp"

namespace {

// The accepted texts show how wide the rule is: an upper-case scheme, a bare host without port or
// path, a bracketed IPv6 host, and a host with dashes and underscores all pass.
TEST(ServerAddress, OnlyHttpAndHttpsAddressesWithAHost) {
    for (const char* good : {"http://127.0.0.1:8408/amf", "https://example.invalid/", "HTTP://h", "http://[::1]:80/x",
                             "https://a-b.c_d.invalid/p?q=1#f"})
        EXPECT_TRUE(rt::isServerAddress(good)) << good;
    // Each text here fails for its own reason, such as a relative path, another scheme, an empty
    // host, a port that is no number, a user part, a blank or line break in the host, or an
    // unclosed bracket.
    for (const char* bad : {"gateway.amf", "./amf", "/etc/passwd", "file:///etc/passwd", "ftp://h/", "http://",
                            "http:///amf", "http://h:port/", "http://user@h/", "http://h /", "http://h\n", "javascript:1",
                            "http://.h/", "http://[::1/", ""})
        EXPECT_FALSE(rt::isServerAddress(bad)) << bad;
}

TEST(ServerSettings, TheFirstSettingThatIsNoAddressIsNamed) {
    // The elements are pasted between flashvars tags, so one case can hold several settings and
    // check them together.
    struct Case {
        std::string elements;
        std::string problem;  // part of the message; "" for none
    };
    // NAPIdomain follows another rule than the rest: it is a host without a scheme, so h:8408/x
    // passes while /etc fails. AMFdomains is a JSON object whose values are checked one by one,
    // and the message names the failing key. An empty AMFdomain counts as not set.
    const std::vector<Case> cases = {
        {"<AMFdomain>http://127.0.0.1:8408/amf</AMFdomain><NAPIdomain>127.0.0.1:8408</NAPIdomain>"
         "<ASSETSDomain>http://127.0.0.1:8408</ASSETSDomain>",
         ""},
        {"<AMFdomain></AMFdomain><appURL>not checked</appURL>", ""},
        {"<AMFdomain>gateway.amf</AMFdomain>", "AMFdomain is not an http:// or https:// address: gateway.amf"},
        {"<AMFdomain>http://h/amf</AMFdomain><logindomain>file:///x</logindomain>", "logindomain is not"},
        {"<ASSETSDomain>../assets</ASSETSDomain>", "ASSETSDomain is not"},
        {"<NAPIdomain>/etc</NAPIdomain>", "NAPIdomain is not a server host"},
        {"<NAPIdomain>h:8408/x</NAPIdomain><AMFdomains>{\"dev\":\"http://h/amf\"}</AMFdomains>", ""},
        {"<AMFdomains>{\"dev\":\"http://h/amf\",\"qa\":\"qa.amf\"}</AMFdomains>", "AMFdomains \"qa\" is not"},
        {"<AMFdomains>[1]</AMFdomains>", "AMFdomains is not a JSON object"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.elements);
        auto doc = rt::xml::parse("<flashvars>" + c.elements + "</flashvars>");
        ASSERT_TRUE(doc.ok());
        auto checked = core::checkServerSettings(doc.value());
        if (c.problem.empty()) {
            EXPECT_TRUE(checked.ok()) << checked.error().describe();
        } else {
            // This has to be an ASSERT: the next line reads error(), which only a failed result
            // has.
            ASSERT_FALSE(checked.ok());
            EXPECT_NE(checked.error().message.find(c.problem), std::string::npos) << checked.error().message;
        }
    }
}

TEST(ServerSettings, TheReplyLimitComesFromTheConfiguration) {
    auto apply = [](const std::string& value) {
        auto doc = rt::xml::parse("<flashvars><maxReplyBytes>" + value + "</maxReplyBytes></flashvars>");
        return core::applyNetworkLimits(doc.value());
    };
    EXPECT_TRUE(apply("1048576").ok());
    // The limit is a process-wide default that a new URLRequest picks up, so a fresh request shows
    // what was applied.
    EXPECT_EQ(rt::URLRequest().maxReplyBytes, 1048576);
    for (const char* bad : {"0", "-5", "lots", "1e9"}) {
        auto applied = apply(bad);
        ASSERT_FALSE(applied.ok()) << bad;
        EXPECT_NE(applied.error().message.find("maxReplyBytes"), std::string::npos);
    }
    EXPECT_EQ(rt::URLRequest().maxReplyBytes, 1048576) << "a bad value changes nothing";
    // Zero brings back the built-in default. The next test compares against that default and would
    // fail in the same process if 1048576 stayed set.
    rt::setDefaultMaxReplyBytes(0);
    EXPECT_EQ(rt::URLRequest().maxReplyBytes, rt::kDefaultMaxReplyBytes);
}

TEST(ServerSettings, TheValueBudgetOfRepliesComesFromTheConfiguration) {
    // The budget is shared by the whole process, so it is kept here and put back at the end of the
    // test.
    const auto saved = rt::remoting::amfBudget();
    auto apply = [](const std::string& elements) {
        auto doc = rt::xml::parse("<flashvars>" + elements + "</flashvars>");
        return core::applyNetworkLimits(doc.value());
    };
    EXPECT_TRUE(apply("<maxAmfValues>5000</maxAmfValues>").ok());
    // The argument is 1048576, yet the limit comes out as the configured cap of 5000.
    EXPECT_EQ(rt::remoting::amfValueLimit(1u << 20), 5000u);
    for (const char* bad : {"0", "-1", "many"}) {
        auto applied = apply(std::string("<maxAmfValues>") + bad + "</maxAmfValues>");
        ASSERT_FALSE(applied.ok()) << bad;
        EXPECT_NE(applied.error().message.find("maxAmfValues"), std::string::npos);
    }
    // One bad setting applies neither.
    EXPECT_FALSE(apply("<maxReplyBytes>2048</maxReplyBytes><maxAmfValues>x</maxAmfValues>").ok());
    // The 2048 is valid by itself, but the bad maxAmfValues beside it keeps it from being set. The
    // cap likewise still holds the 5000 from the first call.
    EXPECT_EQ(rt::URLRequest().maxReplyBytes, rt::kDefaultMaxReplyBytes);
    EXPECT_EQ(rt::remoting::amfBudget().cap, 5000u);
    rt::remoting::setAmfBudget(saved);
}

}  // namespace
