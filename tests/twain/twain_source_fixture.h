// A data source over the scanner and memory doubles, with the calls a test
// makes of it: a triplet, the status it left, a capability's container as
// bytes, and the way to each state.
#ifndef QUARTO_TEST_TWAIN_SOURCE_FIXTURE_H
#define QUARTO_TEST_TWAIN_SOURCE_FIXTURE_H

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "scratch_dir.h"
#include "twain_source.h"
#include "twain_test_doubles.h"

class SourceFixture : public ::testing::Test {
protected:
    void SetUp() override;

    // The data source, made on first use so that a test can set the
    // scanner up first.
    DataSource &source();
    // A new data source and scanner, as at the start of the test.
    void Reset();

    TW_UINT16 Call(TW_UINT32 group, TW_UINT16 dataType, TW_UINT16 message, TW_MEMREF data);
    // DAT_STATUS's condition (which clears it).
    TW_UINT16 Status();

    // The source in state (3 to 7): open, enabled (MSG_XFERREADY taken), a
    // page transferred natively; 5 is enabled with no transfer left.
    void BringTo(SourceState state);

    // MSG_SET with a TW_ONEVALUE of type and word; the return code.
    TW_UINT16 SetOne(TW_UINT16 cap, TW_UINT16 type, TW_UINT32 word);
    // MSG_SET with a TW_ONEVALUE that carries frame.
    TW_UINT16 SetFrame(const TW_FRAME &frame);
    // A GET-like message's container as bytes (empty when it failed), with
    // its container type; the container is freed.
    std::vector<uint8_t> Container(TW_UINT16 cap, TW_UINT16 message, TW_UINT16 *conType = nullptr,
                                   TW_UINT16 *returnCode = nullptr);
    // The current value of a capability given as a TW_ONEVALUE: its Item.
    TW_UINT32 Current(TW_UINT16 cap);

    ScratchDir dir_;
    FakeScanner scanner_;
    RecordingMemory memory_;
    std::vector<std::string> log_;
    std::vector<TW_UINT16> notices_;

private:
    std::unique_ptr<DataSource> source_;
};

// The test's application.
extern TW_IDENTITY kApplication;

// Bytes as hex digits in groups that spaces separate, a field a group
// ("0400 01000000"), as HexBytes reads them without the spaces.
std::vector<uint8_t> Hex(const std::string &spaced);

#endif
