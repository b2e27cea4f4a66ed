// The blocks the library hands out, released by a program of its own with
// the release call that Tolvex.h documents for its platform (GlobalFree on
// Windows, free elsewhere), as a caller on another C runtime does. The
// program links only the shared library's exports and the transport, and
// plays the device itself on loopback.
#include <gtest/gtest.h>

#include <string>

#include "Tolvex.h"
#include "box_block_test_release.h"
#include "test_device.h"
#include "wirelink.h"

namespace {

// S_OK of the results in Tolvex.h.
constexpr int32_t kDone = 0;

std::string Esc(const std::string &text)
{
    return std::string(1, '\x1b') + text;
}

std::string CountedReply(const std::string &kind, const std::string &data, int count)
{
    return Esc("*s" + kind + "t" + std::to_string(data.size()) + ":" + std::to_string(count) + "/" +
               std::to_string(count) + "W") +
           data;
}

class BoxBlockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ND_SetUsingSSL(0);
        device_.Serve([this](PeerConnection &peer) {
            for (const std::string &reply : replies_) {
                std::string request;
                if (!peer.ReceiveFrame(&request) || !peer.SendFrame(reply))
                    return;
                requests_.push_back(request);
            }
        });
    }
    void TearDown() override
    {
        ND_Close();
        device_.Join();
    }
    void Open()
    {
        uint32_t error = 0;
        ASSERT_EQ(ND_Open(device_.portText().c_str(), &error), WL_OK);
    }

    std::vector<std::string> replies_;
    std::vector<std::string> requests_;
    TestDevice device_;
};

TEST_F(BoxBlockTest, TheCallerReleasesTheBlocksWithItsPlatformsReleaseCall)
{
    const std::string boxes(3 * sizeof(HDDTWAINBOXINFOEX), '\x11');
    const std::string documents(70000, '\x22');
    replies_ = {CountedReply("257", boxes, 3), CountedReply("256", documents, 2)};
    Open();

    void *boxBlock = nullptr;
    int32_t size = 0;
    int32_t count = 0;
    uint32_t error = 0;
    ASSERT_EQ(SD_GetBoxInfo2(&boxBlock, &size, &count, &error), kDone);
    ASSERT_NE(boxBlock, nullptr);
    EXPECT_EQ(std::string(static_cast<char *>(boxBlock), static_cast<size_t>(size)), boxes);
    EXPECT_EQ(count, 3);

    void *documentBlock = nullptr;
    ASSERT_EQ(SD_GetDocumentInformation2(TOLVEX_UPLOAD_DOCUMENT_INFO, &documentBlock, &size, &count,
                                         &error),
              kDone);
    ASSERT_NE(documentBlock, nullptr);
    EXPECT_EQ(size, 70000);
    EXPECT_EQ(std::string(static_cast<char *>(documentBlock), 70000), documents);

    EXPECT_TRUE(ReleaseAsTheCallerDoes(boxBlock));
    EXPECT_TRUE(ReleaseAsTheCallerDoes(documentBlock));
    EXPECT_TRUE(CallerHeapIsSound());
}

}  // namespace
