// Shared by the box and document tests: the scan settings fixture (a log of
// the test's own, Fresh, LogLinesOf, the module's values restored), the
// connection's interface version and SSL flag, and the upload replies of the
// box and document records.
#ifndef QUARTO_TEST_BOX_TEST_FIXTURE_H
#define QUARTO_TEST_BOX_TEST_FIXTURE_H

#include <cstdint>
#include <cstring>
#include <string>

#include "box_block.h"
#include "login_test_fixture.h"
#include "scan_settings_test_fixture.h"

// A counted upload reply: ESC *s<kind>t<size>:<count>/<total>W and data.
inline ScriptedReply CountedUploadReply(int32_t kind, const Bytes &data, int32_t count,
                                        int32_t total)
{
    return {WL_OK, Esc("*s" + std::to_string(kind) + "t" + std::to_string(data.size()) + ":" +
                       std::to_string(count) + "/" + std::to_string(total) + "W") +
                       data};
}

// One 282-byte box description: the box number as four bytes in the order
// given (little-endian unless bigEndian), the type at 259, filler elsewhere.
inline Bytes BoxDescription(uint32_t number, uint8_t type, bool bigEndian = false)
{
    Bytes record(282, '\x5a');
    for (int i = 0; i < 4; ++i) {
        const int shift = bigEndian ? 8 * (3 - i) : 8 * i;
        record[i] = static_cast<char>((number >> shift) & 0xff);
    }
    record[259] = static_cast<char>(type);
    return record;
}

class BoxTest : public ScanSettingsFixture {
protected:
    void SetUp() override
    {
        ScanSettingsFixture::SetUp();
        SetConnection(1, false);
        std::memset(m_Challenge, 0, sizeof m_Challenge);
    }
    void TearDown() override
    {
        SetConnection(1, false);
        ScanSettingsFixture::TearDown();
    }
};

#endif
