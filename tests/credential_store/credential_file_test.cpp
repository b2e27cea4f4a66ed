// The file store of the device logins, where the session has no Secret
// Service: owner-only or refused, created 0600 and written whole, one login
// per host, and forgotten; through the store's own functions over real files.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "credential_file.h"
#include "credential_store.h"
#include "scratch_dir.h"

namespace {

// The environment of a session without a keyring, with the user's
// configuration folder in the scratch folder.
class FileStoreTest : public ::testing::Test {
protected:
    // Every variable is saved before it is changed. Without a bus address, and with a runtime
    // folder that is only the scratch folder, no session bus is found, which leads the store to
    // its file. The configuration folder is moved too, so the tests stay away from the user's own
    // logins.
    void SetUp() override
    {
        Keep("DBUS_SESSION_BUS_ADDRESS");
        Keep("XDG_RUNTIME_DIR");
        Keep("XDG_CONFIG_HOME");
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
        setenv("XDG_RUNTIME_DIR", dir_.path().c_str(), 1);
        setenv("XDG_CONFIG_HOME", dir_.file("config").c_str(), 1);
    }
    // A variable that was unset before is unset again and not set to an empty text, which other
    // code could tell apart.
    void TearDown() override
    {
        for (const auto &saved : saved_) {
            if (saved.second.first)
                setenv(saved.first.c_str(), saved.second.second.c_str(), 1);
            else
                unsetenv(saved.first.c_str());
        }
    }
    void Keep(const char *name)
    {
        // The value is copied at once, since a later setenv or unsetenv may invalidate the
        // pointer. The flag beside it tells an unset variable from an empty one.
        const char *value = std::getenv(name);
        saved_.push_back({name, {value != nullptr, value != nullptr ? value : ""}});
    }

    std::string File() const { return dir_.file("config") + "/quarto/credentials"; }

    // Checks the outcome and gives the password as a string. It is built from pointer and size, so
    // a zero byte inside would not end it early. Where the caller expects no login, the result can
    // be ignored.
    std::string Lookup(const std::string &host, const std::string &user,
                       LookupOutcome expected = LookupOutcome::Found)
    {
        SecretText password;
        std::string problem;
        EXPECT_EQ(LookupStoredPassword(host, user, &password, &problem), expected) << problem;
        return std::string(password.c_str(), password.size());
    }

    void Store(const std::string &host, const std::string &user, const std::string &password)
    {
        SecretText secret;
        secret.Assign(password.data(), password.size());
        std::string where, problem;
        // In a helper, a failed ASSERT leaves only the helper and the test itself goes on.
        ASSERT_TRUE(StorePassword(host, user, secret, &where, &problem)) << problem;
        // The place reported must be the file, which also proves that the login did not go to a
        // keyring.
        EXPECT_EQ(where, File());
    }

    ScratchDir dir_;
    std::vector<std::pair<std::string, std::pair<bool, std::string>>> saved_;
};

// Keeps the permission bits together with set-user-ID, set-group-ID and sticky, and drops the file
// type, so the result compares directly with a mode such as 0600.
mode_t ModeOf(const std::string &path)
{
    struct stat seen;
    EXPECT_EQ(stat(path.c_str(), &seen), 0) << path;
    return seen.st_mode & 07777;
}

// Skips names that start with a dot, among them "." and "..". A folder that cannot be opened gives
// an empty list, and the order is whatever readdir delivers.
std::vector<std::string> FolderNames(const std::string &folder)
{
    std::vector<std::string> names;
    if (DIR *dir = opendir(folder.c_str())) {
        while (const dirent *entry = readdir(dir))
            if (entry->d_name[0] != '.')
                names.push_back(entry->d_name);
        closedir(dir);
    }
    return names;
}

TEST_F(FileStoreTest, RoundTripOneLoginPerHostAndForget)
{
    Lookup("192.0.2.7", "demo", LookupOutcome::NotFound);  // no file yet
    Store("192.0.2.7", "demo", "demo");
    // The tab and the line feed in this password are also the file's separators, so it survives
    // only because passwords are written in encoded form. The length is passed explicitly to the
    // string.
    Store("Scanner.Example", "ops", std::string("t\tb\n\xff", 4));  // any bytes
    EXPECT_EQ(Lookup("192.0.2.7", "demo"), "demo");
    EXPECT_EQ(Lookup("scanner.example", "ops"), std::string("t\tb\n\xff", 4));  // host without case
    Lookup("192.0.2.7", "other", LookupOutcome::NotFound);                      // another user's

    // The host alone is the key when storing, so a different user on the same host pushes out the
    // earlier login. A lookup needs host and user to match.
    Store("192.0.2.7", "admin", "newer");  // replaces the host's login
    Lookup("192.0.2.7", "demo", LookupOutcome::NotFound);
    EXPECT_EQ(Lookup("192.0.2.7", "admin"), "newer");

    int forgotten = 0;
    std::string where, problem;
    ASSERT_TRUE(ForgetPasswords("192.0.2.7", &forgotten, &where, &problem)) << problem;
    EXPECT_EQ(forgotten, 1);
    EXPECT_EQ(where, File());
    Lookup("192.0.2.7", "admin", LookupOutcome::NotFound);
    EXPECT_EQ(Lookup("scanner.example", "ops"), std::string("t\tb\n\xff", 4));
    // Forgetting a host that has no login is a success with a count of 0. The variable still holds
    // 1 from the call before, so the count must really be set.
    ASSERT_TRUE(ForgetPasswords("192.0.2.7", &forgotten, &where, &problem)) << problem;
    EXPECT_EQ(forgotten, 0);
}

// The second login makes the store rewrite a file that already exists, which is when a leftover
// would appear. The search for the password looks for "demo" between a tab and a line feed, the
// place of the last field. The user name, also "demo", is followed by a tab and so does not match.
TEST_F(FileStoreTest, CreatedForItsOwnerAloneAndWrittenWhole)
{
    Store("192.0.2.7", "demo", "demo");
    EXPECT_EQ(ModeOf(File()), 0600u);
    EXPECT_EQ(ModeOf(dir_.file("config") + "/quarto"), 0700u);
    Store("192.0.2.8", "demo", "demo");
    // Only the file and its lock: no temporary file is left behind.
    std::vector<std::string> names = FolderNames(dir_.file("config") + "/quarto");
    // readdir promises no order, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"credentials", "credentials.lock"}));
    // The password is not in the file as text.
    EXPECT_EQ(ReadTextFile(File()).find("\tdemo\n"), std::string::npos) << ReadTextFile(File());
}

TEST_F(FileStoreTest, AFileOthersMayReadOrWriteIsRefused)
{
    Store("192.0.2.7", "demo", "demo");
    // Each mode has at least one bit for the group or for others. 0610 gives the group only the
    // execute bit and is refused as well, so the rule covers more than reading and writing. On
    // failure the trace shows the mode in decimal, 0644 as 420.
    for (const mode_t mode : {0644, 0640, 0604, 0620, 0602, 0610, 0660, 0666}) {
        SCOPED_TRACE(mode);
        ASSERT_EQ(chmod(File().c_str(), mode), 0);
        SecretText password;
        std::string problem;
        EXPECT_EQ(LookupStoredPassword("192.0.2.7", "demo", &password, &problem),
                  LookupOutcome::Refused);
        // A refusal must not hand out the password, even though the file holds the right one.
        EXPECT_TRUE(password.empty());
        EXPECT_NE(problem.find("may be read or written by others"), std::string::npos) << problem;
        // The message has to carry the complete command with the file's path, so that the user can
        // put the mode right.
        EXPECT_NE(problem.find("chmod 600 " + File()), std::string::npos) << problem;
        // Nor is it written to: storing into it fails and leaves it.
        const std::string before = ReadTextFile(File());
        SecretText secret;
        secret.Assign("x", 1);
        std::string where;
        EXPECT_FALSE(StorePassword("192.0.2.9", "demo", secret, &where, &problem));
        EXPECT_EQ(ReadTextFile(File()), before);
    }
    // Only the bits of group and others count: a file its owner may merely read, 0400, still
    // serves for a lookup.
    for (const mode_t mode : {0600, 0400}) {
        SCOPED_TRACE(mode);
        ASSERT_EQ(chmod(File().c_str(), mode), 0);
        EXPECT_EQ(Lookup("192.0.2.7", "demo"), "demo");
    }
}

TEST_F(FileStoreTest, ALinkOrAFolderInItsPlaceIsRefused)
{
    const std::string elsewhere = dir_.file("elsewhere");
    Store("192.0.2.7", "demo", "demo");
    // The link leads to a file that was accepted a moment before, with the right owner, mode and
    // content, so the link itself is the only reason left to refuse.
    ASSERT_EQ(rename(File().c_str(), elsewhere.c_str()), 0);
    ASSERT_EQ(symlink(elsewhere.c_str(), File().c_str()), 0);
    SecretText password;
    std::string problem;
    EXPECT_EQ(LookupStoredPassword("192.0.2.7", "demo", &password, &problem),
              LookupOutcome::Refused);
    EXPECT_NE(problem.find("symbolic link"), std::string::npos) << problem;
    // This removes the link and not the file it leads to. The folder that takes its place is
    // owner-only, so its kind and not its mode must cause the refusal.
    ASSERT_EQ(unlink(File().c_str()), 0);
    ASSERT_EQ(mkdir(File().c_str(), 0700), 0);
    EXPECT_EQ(LookupStoredPassword("192.0.2.7", "demo", &password, &problem),
              LookupOutcome::Refused);
    EXPECT_NE(problem.find("no regular file"), std::string::npos) << problem;
}

// A tab or a line feed in a name would split the line into other fields or other lines when it is
// read back. An empty user or host is turned down at storing as well.
TEST_F(FileStoreTest, NamesThatCannotBeALineAreNotStored)
{
    SecretText secret;
    secret.Assign("x", 1);
    std::string where, problem;
    EXPECT_FALSE(StorePassword("192.0.2.7", "de\tmo", secret, &where, &problem));
    EXPECT_FALSE(StorePassword("192.0.2.7", "de\nmo", secret, &where, &problem));
    EXPECT_FALSE(StorePassword("192.0.2.7", "", secret, &where, &problem));
    EXPECT_FALSE(StorePassword("", "demo", secret, &where, &problem));
}

TEST(CredentialText, LinesThatDoNotParseAreLeftOut)
{
    // A line needs exactly three fields divided by tabs: host, user, and the password as pairs of
    // hex digits, so 70 is "p". A bad line is skipped without giving up those after it. The last
    // line shows that the reader accepts an empty user and an empty password, although an empty
    // host is not.
    const std::vector<FileLogin> logins = ParseCredentialText("# a comment\n"
                                                              "\n"
                                                              "a\tu\t70\n"
                                                              "b\tu\t7\n"   // odd digits
                                                              "c\tu\tzz\n"  // no hex
                                                              "d\tu\n"      // two fields
                                                              "e\tu\t70\tx\n"
                                                              "\tu\t70\n"  // no host
                                                              "f\t\t\n");  // empty password
    // Has to be an ASSERT, because the entries are indexed below. They keep the order of the text.
    ASSERT_EQ(logins.size(), 2u);
    EXPECT_EQ(logins[0].host, "a");
    EXPECT_EQ(std::string(logins[0].password.c_str()), "p");
    EXPECT_EQ(logins[1].host, "f");
    EXPECT_TRUE(logins[1].password.empty());
}

}  // namespace
