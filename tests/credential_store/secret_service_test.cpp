// The Secret Service store of the device logins, against a real Secret
// Service: run by with_secret_service.sh inside a D-Bus session of its own
// with gnome-keyring-daemon unlocked by a test password. What the store keeps
// is read back independently with secret-tool.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "credential_secret_service.h"
#include "credential_store.h"

namespace {

// secret-tool's answer (standard output) for the arguments.
std::string SecretTool(const std::string &arguments)
{
    std::string out;
    if (FILE *pipe = popen(("secret-tool " + arguments + " 2>/dev/null").c_str(), "r")) {
        char buffer[256];
        size_t got;
        while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            out.append(buffer, got);
        pclose(pipe);
    }
    return out;
}

bool FileExists(const std::string &path)
{
    struct stat seen;
    return stat(path.c_str(), &seen) == 0;
}

class SecretServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(std::getenv("QUARTO_TEST_SECRET_SERVICE"), nullptr)
            << "runs inside with_secret_service.sh";
        file_ = std::string(std::getenv("XDG_CONFIG_HOME")) + "/quarto/credentials";
    }
    std::string file_;
};

TEST_F(SecretServiceTest, StoresInTheKeyringLooksUpAndForgets)
{
    SecretText secret;
    secret.Assign("demo", 4);
    std::string where, problem;
    ASSERT_TRUE(StorePassword("Scanner.Example", "demo", secret, &where, &problem)) << problem;
    EXPECT_EQ(where, kSecretServiceName);
    EXPECT_FALSE(FileExists(file_));  // the keyring, not the file
    EXPECT_EQ(SecretTool("lookup host scanner.example user demo"), "demo");

    SecretText found;
    EXPECT_EQ(LookupStoredPassword("scanner.example", "demo", &found, &problem),
              LookupOutcome::Found)
        << problem;
    EXPECT_EQ(std::string(found.c_str()), "demo");
    EXPECT_EQ(LookupStoredPassword("scanner.example", "other", &found, &problem),
              LookupOutcome::NotFound);

    // One login per host: a new one replaces it.
    secret.Assign("newer", 5);
    ASSERT_TRUE(StorePassword("scanner.example", "admin", secret, &where, &problem)) << problem;
    EXPECT_EQ(SecretTool("lookup host scanner.example user demo"), "");
    EXPECT_EQ(SecretTool("lookup host scanner.example user admin"), "newer");

    int forgotten = 0;
    ASSERT_TRUE(ForgetPasswords("scanner.example", &forgotten, &where, &problem)) << problem;
    EXPECT_EQ(forgotten, 1);
    EXPECT_EQ(SecretTool("lookup host scanner.example user admin"), "");
    EXPECT_EQ(LookupStoredPassword("scanner.example", "admin", &found, &problem),
              LookupOutcome::NotFound);
}

TEST_F(SecretServiceTest, ALoginInTheFileIsStillFound)
{
    // Written while no keyring ran: the file is consulted after the keyring.
    const std::string folder = file_.substr(0, file_.rfind('/'));
    ASSERT_EQ(system(("mkdir -p " + folder).c_str()), 0);
    FILE *file = std::fopen(file_.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fputs("192.0.2.7\tdemo\t70617373\n", file);
    std::fclose(file);
    ASSERT_EQ(chmod(file_.c_str(), 0600), 0);
    SecretText found;
    std::string problem;
    EXPECT_EQ(LookupStoredPassword("192.0.2.7", "demo", &found, &problem), LookupOutcome::Found);
    EXPECT_EQ(std::string(found.c_str()), "pass");
    int forgotten = 0;
    std::string where;
    ASSERT_TRUE(ForgetPasswords("192.0.2.7", &forgotten, &where, &problem)) << problem;
    EXPECT_EQ(forgotten, 1);
    EXPECT_EQ(LookupStoredPassword("192.0.2.7", "demo", &found, &problem), LookupOutcome::NotFound);
}

}  // namespace
