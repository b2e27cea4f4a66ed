// The spool's file on POSIX systems: no name from the start, and the
// owner's alone.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "page_spool_file.h"
#include "scratch_dir.h"

TEST(PageSpoolFile, HasNoNameAndIsTheOwnersAlone)
{
    ScratchDir dir;
    std::string problem;
    std::FILE *file = OpenSpoolFile(dir.path(), &problem);
    ASSERT_NE(file, nullptr) << problem;
    struct stat status = {};
    ASSERT_EQ(fstat(fileno(file), &status), 0);
    EXPECT_EQ(status.st_nlink, 0u);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    std::fclose(file);
}
