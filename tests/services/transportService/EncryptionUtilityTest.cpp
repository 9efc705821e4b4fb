// The encryption utility gives the channel cipher's bytes, takes its
// defaults only from the deployment's settings, and refuses without them.

#include "TransportTestRig.hpp"
#include "services/transportService/encrypt/EncryptionHandler.hpp"
#include "utilities/encryptionUtility/EncryptionUtility.hpp"

namespace transporttest {
namespace {

using utilities::encryptionUtility::EncryptionUtility;

const char* kKey = "000102030405060708090a0b0c0d0e0f";
const char* kToken = "ffeeddccbbaa99887766554433221100";

class EncryptionUtilityTest : public TransportTest {};

TEST_F(EncryptionUtilityTest, SameBytesAsTheChannelAndNoBuiltInKey) {
    auto utility = std::make_shared<EncryptionUtility>();
    ASSERT_TRUE(svctest::startModule(core, utility, "EncryptionUtility", 1020, std::make_shared<int>(0), true));
    EXPECT_EQ(utility->toString(), "[Encryption Utility]");

    // Built from the same key and token, so the expected bytes come from the channel's own code.
    ts::encrypt::EncryptionHandler handler(kKey, kToken);
    EXPECT_EQ(utility->encrypt("0,Items(1,2)", kKey, kToken), handler.encrypt("0,Items(1,2)"));
    // The handler puts the 32-character token in front of its hex, and decrypt wants the hex
    // alone, so the token is cut off first.
    EXPECT_EQ(utility->decrypt(handler.encrypt("abc").substr(32), kKey), "abc");
    EXPECT_EQ(utility->decrypt("<plain/>"), "<plain/>");

    // Nothing configured: refused, reported, nothing enciphered.
    EXPECT_EQ(utility->encrypt("abc"), "");
    EXPECT_EQ(errors->reports, (std::vector<std::string>{std::string("SEV_3_ERROR|") + EncryptionUtility::NO_KEY_MESSAGE}));
    errors->reports.clear();
    // The key is present now, so the refusal moves on to the missing token.
    EXPECT_EQ(utility->encrypt("abc", kKey), "");
    EXPECT_EQ(errors->reports, (std::vector<std::string>{std::string("SEV_3_ERROR|") + EncryptionUtility::NO_TOKEN_MESSAGE}));

    // The deployment's defaults.
    core.flashVars = {{"DEBUG_KEY", kKey}, {"DEBUG_TOKEN", kToken}};
    // The settings were filled in after the module started, so they are read at the time of the
    // call.
    EXPECT_EQ(utility->encrypt("abc"), handler.encrypt("abc"));
    // The first 8 characters come from the first argument and the next 24 from positions 8 to 31
    // of the second; "abcdef" and "XX" are dropped.
    EXPECT_EQ(EncryptionUtility::changeKey("12345678abcdef", "0123456789abcdef0123456789abcdefXX"), "1234567889abcdef0123456789abcdef");
}

}  // namespace
}  // namespace transporttest
