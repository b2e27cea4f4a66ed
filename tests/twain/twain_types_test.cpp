// The TWAIN declarations: the same layout from C and C++, and the fixed
// point numbers of TW_FIX32 as the standard computes them.
#include <gtest/gtest.h>

#include "twain_fix32.h"
#include "twain_types.h"

extern "C" size_t TwainIdentitySizeInC(void);
extern "C" size_t TwainImageMemXferMemoryOffsetInC(void);

namespace {

TEST(TwainTypes, CAndCppAgreeOnTheLayout)
{
    EXPECT_EQ(TwainIdentitySizeInC(), sizeof(TW_IDENTITY));
    EXPECT_EQ(TwainImageMemXferMemoryOffsetInC(), offsetof(TW_IMAGEMEMXFER, Memory));
}

TEST(TwainTypes, Fix32HoldsWholeAndSixtyFourThousandthsFraction)
{
    struct Case {
        double value;
        TW_INT16 whole;
        TW_UINT16 frac;
    };
    const Case cases[] = {
        {0, 0, 0},           {8.5, 8, 0x8000},     {-0.5, -1, 0x8000},
        {-1000, -1000, 0},   {1.0 / 3, 0, 0x5555}, {300, 300, 0},
        {-2.25, -3, 0xC000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        const TW_FIX32 fix = Fix32Of(c.value);
        EXPECT_EQ(fix.Whole, c.whole);
        EXPECT_EQ(fix.Frac, c.frac);
        EXPECT_NEAR(ValueOf(fix), c.value, 1.0 / 65536);
        EXPECT_TRUE(SameFix32(Fix32OfWord(WordOf(fix)), fix));
    }
    // In a container's item: Whole in the first two bytes.
    EXPECT_EQ(WordOf(Fix32Of(8.5)), 0x80000008u);
}

}  // namespace
