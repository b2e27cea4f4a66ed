// Sending notices over real loopback TCP to a real listener, which answers,
// closes, stays silent or is not there.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "ravel_test_fixture.h"

namespace {

struct ReleaseCase {
    const char *name;
    NoticeListener::Release release;
    HRESULT result;
};

// Test names show the case name.
void PrintTo(const ReleaseCase &c, std::ostream *os)
{
    *os << c.name;
}

class NoticeSend : public RavelTest, public ::testing::WithParamInterface<ReleaseCase> {};

TEST_P(NoticeSend, SendsOnceAndWaitsBoundedForTheRelease)
{
    listener_ = std::make_unique<NoticeListener>(0, GetParam().release);
    ASSERT_TRUE(listener_->Ok());
    EXPECT_EQ(
        SendPresenceNotice(NoticeKind::Arrival, "http://127.0.0.1:1/d.xml", "uuid:9", Target()),
        GetParam().result);
    auto notices = listener_->WaitFor(1);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0], "NTS: \"ssdp:alive\"\nBASEURL: http://127.0.0.1:1/d.xml\nUSN: uuid:9\n");
}

// A listener that accepts and neither answers nor closes holds the sender
// only until the receive's bound.
INSTANTIATE_TEST_SUITE_P(
    Releases, NoticeSend,
    ::testing::Values(ReleaseCase{"answer", NoticeListener::Release::Answer, S_OK},
                      ReleaseCase{"close", NoticeListener::Release::Close, S_OK},
                      ReleaseCase{"silent", NoticeListener::Release::Silent, E_FAIL}),
    [](const ::testing::TestParamInfo<ReleaseCase> &case_info) {
        return std::string(case_info.param.name);
    });

TEST_F(RavelTest, NoticeToAPortWhereNothingListensFails)
{
    NoticeTarget target = Target();
    listener_.reset();  // its port is free again
    EXPECT_EQ(SendPresenceNotice(NoticeKind::Departure, "http://h/", "uuid:1", target), E_FAIL);
    EXPECT_EQ(Log(), "");  // a lost notice is not logged
}

}  // namespace
