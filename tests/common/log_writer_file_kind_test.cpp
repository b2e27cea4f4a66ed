// What the log writer does when its file name is taken by something other
// than a regular file: a symbolic link (to a file or to nowhere), a FIFO, a
// folder. The line is dropped and nothing else is touched; a FIFO does not
// hold the writer. A new log is its owner's alone (mode 0600). POSIX only:
// the kinds of file are POSIX's.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "log_test_support.h"
#include "log_writer.h"

namespace {

const char kSwitchOn[] = "\"Tolvex\"=dword:00000001";
const char kLogName[] = "TwainDriverLibrary.log";

struct TakenNameCase {
    const char *name;
    // Puts something at path; other is a regular file beside it.
    void (*make)(const std::string &path, const std::string &other);
};

const TakenNameCase kTakenNames[] = {
    {"symbolic link to a file",
     [](const std::string &path, const std::string &other) {
         ASSERT_EQ(symlink(other.c_str(), path.c_str()), 0);
     }},
    {"symbolic link to nowhere",
     [](const std::string &path, const std::string &other) {
         ASSERT_EQ(symlink((other + ".absent").c_str(), path.c_str()), 0);
     }},
    {"FIFO", [](const std::string &path,
                const std::string &) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }},
    {"folder",
     [](const std::string &path, const std::string &) { ASSERT_EQ(mkdir(path.c_str(), 0700), 0); }},
};

TEST(LogFileKind, ANameTakenByAnythingButARegularFileDropsTheLine)
{
    for (const TakenNameCase &c : kTakenNames) {
        SCOPED_TRACE(c.name);
        LogScratch scratch(kSwitchOn);
        const std::string path = scratch.dir.file(kLogName);
        const std::string other = scratch.dir.file("other.txt");
        WriteTextFile(other, "someone else's\n");
        c.make(path, other);
        struct stat before;
        ASSERT_EQ(lstat(path.c_str(), &before), 0);

        CLogwriter writer(path.c_str(), "a", "Tolvex");
        EXPECT_EQ(writer.WriteLog("Tolvex.dll", "f()", nullptr, "line"), 0);

        EXPECT_EQ(ReadTextFile(other), "someone else's\n");
        EXPECT_NE(access((other + ".absent").c_str(), F_OK), 0) << "a file was made";
        struct stat after;
        ASSERT_EQ(lstat(path.c_str(), &after), 0);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_ino, before.st_ino);
    }
}

TEST(LogFileKind, ANewLogIsItsOwnersAlone)
{
    LogScratch scratch(kSwitchOn);
    const std::string path = scratch.dir.file(kLogName);
    const mode_t saved = umask(0);
    CLogwriter writer(path.c_str(), "a", "Tolvex");
    const int written = writer.WriteLog("Tolvex.dll", "f()", nullptr, "line");
    umask(saved);
    EXPECT_EQ(written, 1);
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // An existing log keeps its mode and gets the next line appended.
    ASSERT_EQ(chmod(path.c_str(), 0644), 0);
    EXPECT_EQ(writer.WriteLog("Tolvex.dll", "g()", nullptr, "line"), 1);
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u);
    const std::string content = ReadTextFile(path);
    EXPECT_NE(content.find("f() "), std::string::npos);
    EXPECT_NE(content.find("g() "), std::string::npos);
}

}  // namespace
