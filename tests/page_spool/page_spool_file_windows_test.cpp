// The spool's file on Windows: admitting the process's user alone, and
// deleted by the system at its close.
#include <gtest/gtest.h>

#include <filesystem>
#include <io.h>
#include <vector>

#include "host/win32.h"
#include "page_spool_file.h"
#include "scratch_dir.h"

#include <aclapi.h>

namespace {

// The process's user, as TOKEN_USER and its SID.
std::vector<uint8_t> ProcessUser()
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return {};
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<uint8_t> user(size);
    if (size == 0 || !GetTokenInformation(token, TokenUser, user.data(), size, &size))
        user.clear();
    CloseHandle(token);
    return user;
}

}  // namespace

// Wine keeps neither FILE_ATTRIBUTE_TEMPORARY nor the DACL as given: it
// makes the file's mode from the DACL and the DACL it reports from the mode
// (the owner and the system). So the test holds the DACL to what both
// give: nobody but the process's user and the system is admitted.
TEST(PageSpoolFile, AdmitsItsUserAloneAndGoesAtItsClose)
{
    ScratchDir dir;
    std::string problem;
    std::FILE *file = OpenSpoolFile(dir.path(), &problem);
    ASSERT_NE(file, nullptr) << problem;
    HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));

    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ASSERT_EQ(GetSecurityInfo(handle, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                              &dacl, nullptr, &descriptor),
              static_cast<DWORD>(ERROR_SUCCESS));
    ASSERT_NE(dacl, nullptr) << "no DACL: everybody is admitted";
    const std::vector<uint8_t> user = ProcessUser();
    ASSERT_FALSE(user.empty());
    PSID userSid = reinterpret_cast<const TOKEN_USER *>(user.data())->User.Sid;
    uint8_t systemSid[SECURITY_MAX_SID_SIZE] = {};
    DWORD systemSize = sizeof systemSid;
    ASSERT_TRUE(CreateWellKnownSid(WinLocalSystemSid, nullptr, systemSid, &systemSize));
    bool userAdmitted = false;
    for (DWORD i = 0; i < dacl->AceCount; ++i) {
        void *ace = nullptr;
        ASSERT_TRUE(GetAce(dacl, i, &ace));
        auto *allowed = static_cast<ACCESS_ALLOWED_ACE *>(ace);
        if (allowed->Header.AceType != ACCESS_ALLOWED_ACE_TYPE)
            continue;
        PSID sid = &allowed->SidStart;
        const bool isUser = EqualSid(sid, userSid) != 0;
        userAdmitted = userAdmitted || isUser;
        EXPECT_TRUE(isUser || EqualSid(sid, systemSid)) << "entry " << i << " admits another";
    }
    EXPECT_TRUE(userAdmitted);
    LocalFree(descriptor);

    std::fclose(file);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << "the file outlives its close";
}
