// tolvex login with a Secret Service: run by with_secret_service.sh inside a
// D-Bus session of its own with gnome-keyring-daemon; the login goes to the
// keyring, not to a file, and the device commands use it.
#include <gtest/gtest.h>

#include "cli_login_fixture.h"

namespace {

TEST_F(CliLoginTest, WithAKeyringTheLoginGoesThere)
{
    ASSERT_TRUE(keyring_) << "runs inside with_secret_service.sh";
    const ProgramRun login =
        Tool({"login", "--host", sim_->address(), "--user", "demo"}, {{"TOLVEX_PASSWORD", "demo"}});
    EXPECT_EQ(login.exitCode, 0) << login.err;
    EXPECT_NE(login.out.find("in the Secret Service"), std::string::npos) << login.out;
    EXPECT_FALSE(Exists(CredentialsFile()));

    const ProgramRun info = Info();
    EXPECT_EQ(info.exitCode, 0) << info.err;
    EXPECT_EQ(info.err, "");

    EXPECT_EQ(Tool({"logout", "--host", sim_->address()}).exitCode, 0);
    EXPECT_EQ(Info().exitCode, 2);
}

}  // namespace
