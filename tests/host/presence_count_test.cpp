// The finder's per-device count over network contexts: one arrival while a
// device is present anywhere, one departure when the last context loses it,
// and its bound.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "presence_count.h"

namespace {

using host_upnp::kSearchDeviceLimit;
using host_upnp::PresenceCount;

const int first = 0, second = 0;  // two contexts, told apart by their addresses

TEST(PresenceCount, ArrivesOnceAndDepartsWhenTheLastContextLosesIt)
{
    PresenceCount count;
    EXPECT_TRUE(count.Arrive(&first, "uuid:a"));
    EXPECT_FALSE(count.Arrive(&first, "uuid:a"));   // announced again
    EXPECT_FALSE(count.Arrive(&second, "uuid:a"));  // the other interface
    EXPECT_FALSE(count.Depart(&first, "uuid:a"));
    EXPECT_FALSE(count.Depart(&first, "uuid:a"));  // gone there already
    EXPECT_TRUE(count.Depart(&second, "uuid:a"));
    EXPECT_FALSE(count.Depart(&second, "uuid:a"));
    EXPECT_FALSE(count.Depart(&first, "uuid:never"));
    EXPECT_TRUE(count.Arrive(&second, "uuid:a"));  // back again
}

TEST(PresenceCount, DevicesOfAContextThatGoesDepartUnlessAnotherHasThem)
{
    PresenceCount count;
    count.Arrive(&first, "uuid:both");
    count.Arrive(&second, "uuid:both");
    count.Arrive(&first, "uuid:first-only");
    EXPECT_EQ(count.DropContext(&first), std::vector<std::string>{"uuid:first-only"});
    EXPECT_FALSE(count.Has(&first, "uuid:both"));
    EXPECT_TRUE(count.Has(&second, "uuid:both"));
    EXPECT_TRUE(count.Depart(&second, "uuid:both"));
}

TEST(PresenceCount, TakesNoMoreThanTheListsBound)
{
    PresenceCount count;
    for (size_t i = 0; i < kSearchDeviceLimit; ++i)
        ASSERT_TRUE(count.Arrive(&first, "uuid:" + std::to_string(i)));
    EXPECT_FALSE(count.Takes("uuid:new"));
    EXPECT_FALSE(count.Arrive(&first, "uuid:new"));
    EXPECT_TRUE(count.Takes("uuid:0"));  // present already
    EXPECT_FALSE(count.Arrive(&second, "uuid:0"));
    EXPECT_TRUE(count.Depart(&first, "uuid:5"));
    EXPECT_TRUE(count.Arrive(&first, "uuid:new"));
}

}  // namespace
