// The data source fixture.
#include "twain_source_fixture.h"

#include <algorithm>
#include <cstring>

#include "hex_bytes.h"

TW_IDENTITY kApplication = {};

std::vector<uint8_t> Hex(const std::string &spaced)
{
    std::string digits = spaced;
    digits.erase(std::remove(digits.begin(), digits.end(), ' '), digits.end());
    return HexBytes(digits);
}

void SourceFixture::SetUp()
{
    scanner_.ranges.feeder = true;
    scanner_.ranges.duplex = true;
}

void SourceFixture::Reset()
{
    source_.reset();
    scanner_ = FakeScanner();
    SetUp();
    log_.clear();
    notices_.clear();
}

DataSource &SourceFixture::source()
{
    if (!source_) {
        SourceOptions options;
        options.memory = &memory_;
        options.spoolFolder = dir_.path();
        options.log = [this](const std::string &line) { log_.push_back(line); };
        options.noticeReady = [this](TW_UINT16 message) { notices_.push_back(message); };
        source_ = std::make_unique<DataSource>(scanner_, options);
    }
    return *source_;
}

TW_UINT16 SourceFixture::Call(TW_UINT32 group, TW_UINT16 dataType, TW_UINT16 message,
                              TW_MEMREF data)
{
    return source().Entry(&kApplication, group, dataType, message, data);
}

TW_UINT16 SourceFixture::Status()
{
    TW_STATUS status = {};
    EXPECT_EQ(Call(DG_CONTROL, DAT_STATUS, MSG_GET, &status), TWRC_SUCCESS);
    return status.ConditionCode;
}

void SourceFixture::BringTo(SourceState state)
{
    if (state == SourceState::Loaded)
        return;
    TW_IDENTITY identity = DefaultSourceIdentity();
    identity.Id = 7;
    ASSERT_EQ(Call(DG_CONTROL, DAT_IDENTITY, MSG_OPENDS, &identity), TWRC_SUCCESS);
    if (state == SourceState::Open)
        return;
    // A small page, so that each transfer is quick.
    TW_FRAME frame = {};
    frame.Right.Whole = 1;
    frame.Bottom.Whole = 1;
    ASSERT_EQ(SetOne(ICAP_XRESOLUTION, TWTY_FIX32, 75), TWRC_SUCCESS);
    ASSERT_EQ(SetOne(ICAP_YRESOLUTION, TWTY_FIX32, 75), TWRC_SUCCESS);
    ASSERT_EQ(SetFrame(frame), TWRC_SUCCESS);
    TW_USERINTERFACE ui = {};
    ASSERT_EQ(Call(DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS, &ui), TWRC_SUCCESS);
    TW_UINT16 notice = 0;
    ASSERT_TRUE(source().TakeNotice(&notice));
    ASSERT_EQ(notice, MSG_XFERREADY);
    if (state == SourceState::Enabled) {
        TW_PENDINGXFERS pending = {};
        ASSERT_EQ(Call(DG_CONTROL, DAT_PENDINGXFERS, MSG_RESET, &pending), TWRC_SUCCESS);
    } else if (state == SourceState::Transferring) {
        TW_HANDLE image = nullptr;
        ASSERT_EQ(Call(DG_IMAGE, DAT_IMAGENATIVEXFER, MSG_GET, &image), TWRC_XFERDONE);
        memory_.Free(image);
    }
    ASSERT_EQ(source().state(), state);
}

TW_UINT16 SourceFixture::SetOne(TW_UINT16 cap, TW_UINT16 type, TW_UINT32 word)
{
    TW_ONEVALUE value = {};
    value.ItemType = type;
    value.Item = word;
    TW_CAPABILITY capability = {};
    capability.Cap = cap;
    capability.ConType = TWON_ONEVALUE;
    // The application's own memory: the heap stands in for its handle.
    TW_HANDLE handle = memory_.Allocate(sizeof value);
    std::memcpy(memory_.Lock(handle), &value, sizeof value);
    memory_.Unlock(handle);
    capability.hContainer = handle;
    const TW_UINT16 rc = Call(DG_CONTROL, DAT_CAPABILITY, MSG_SET, &capability);
    memory_.Free(handle);
    return rc;
}

TW_UINT16 SourceFixture::SetFrame(const TW_FRAME &frame)
{
    uint8_t bytes[2 + sizeof frame] = {};
    bytes[0] = TWTY_FRAME;
    std::memcpy(bytes + 2, &frame, sizeof frame);
    TW_HANDLE handle = memory_.Allocate(sizeof bytes);
    std::memcpy(memory_.Lock(handle), bytes, sizeof bytes);
    memory_.Unlock(handle);
    TW_CAPABILITY capability = {};
    capability.Cap = ICAP_FRAMES;
    capability.ConType = TWON_ONEVALUE;
    capability.hContainer = handle;
    const TW_UINT16 rc = Call(DG_CONTROL, DAT_CAPABILITY, MSG_SET, &capability);
    memory_.Free(handle);
    return rc;
}

std::vector<uint8_t> SourceFixture::Container(TW_UINT16 cap, TW_UINT16 message, TW_UINT16 *conType,
                                              TW_UINT16 *returnCode)
{
    TW_CAPABILITY capability = {};
    capability.Cap = cap;
    const TW_UINT16 rc = Call(DG_CONTROL, DAT_CAPABILITY, message, &capability);
    if (returnCode != nullptr)
        *returnCode = rc;
    if (conType != nullptr)
        *conType = capability.ConType;
    if (rc != TWRC_SUCCESS || capability.hContainer == nullptr)
        return {};
    std::vector<uint8_t> bytes = memory_.Bytes(capability.hContainer);
    memory_.Free(capability.hContainer);
    return bytes;
}

TW_UINT32 SourceFixture::Current(TW_UINT16 cap)
{
    const std::vector<uint8_t> bytes = Container(cap, MSG_GETCURRENT);
    if (bytes.size() < 6) {
        ADD_FAILURE() << "no current value of capability " << cap;
        return 0;
    }
    return bytes[2] | bytes[3] << 8 | static_cast<TW_UINT32>(bytes[4]) << 16 |
           static_cast<TW_UINT32>(bytes[5]) << 24;
}
