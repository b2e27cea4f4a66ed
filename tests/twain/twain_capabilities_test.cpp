// Capability negotiation: each capability with each message, the container
// it hands out checked byte for byte (little-endian, 2-byte packing: a
// TW_ONEVALUE is ItemType then a 4-byte Item; a TW_ENUMERATION ItemType,
// NumItems, CurrentIndex, DefaultIndex, then the items in their type's
// size; a TW_RANGE ItemType then five 4-byte values; a TW_ARRAY ItemType,
// NumItems, the items), for a device of 75 to 600 dpi, densities 0 to 100,
// colour, gray and black and white, a feeder and duplex.
#include <gtest/gtest.h>

#include <cstring>

#include "twain_source_fixture.h"

namespace {

struct ContainerCase {
    const char *name;
    TW_UINT16 cap;
    TW_UINT16 message;
    TW_UINT16 conType;
    const char *hex;  // the container's bytes
};

// Letter, 8.5 by 11 inches: 8 + 0x8000 / 65536, 11.
#define LETTER_FRAME "00000000 00000000 08000080 0b000000"

const ContainerCase kContainers[] = {
    // CAP_XFERCOUNT: TW_INT16, -1 (all pages) sign-extended in Item.
    {"transfer count get", CAP_XFERCOUNT, MSG_GET, TWON_ONEVALUE, "0100 ffffffff"},
    {"transfer count current", CAP_XFERCOUNT, MSG_GETCURRENT, TWON_ONEVALUE, "0100 ffffffff"},
    {"transfer count default", CAP_XFERCOUNT, MSG_GETDEFAULT, TWON_ONEVALUE, "0100 ffffffff"},
    {"transfer count reset", CAP_XFERCOUNT, MSG_RESET, TWON_ONEVALUE, "0100 ffffffff"},
    // What a settable capability takes: get, set, get default, get current, reset.
    {"transfer count support", CAP_XFERCOUNT, MSG_QUERYSUPPORT, TWON_ONEVALUE, "0200 1f000000"},
    // ICAP_XFERMECH: native, file, memory; native current and default.
    {"mechanism get", ICAP_XFERMECH, MSG_GET, TWON_ENUMERATION,
     "0400 03000000 00000000 00000000 0000 0100 0200"},
    {"mechanism current", ICAP_XFERMECH, MSG_GETCURRENT, TWON_ONEVALUE, "0400 00000000"},
    {"mechanism default", ICAP_XFERMECH, MSG_GETDEFAULT, TWON_ONEVALUE, "0400 00000000"},
    {"mechanism reset", ICAP_XFERMECH, MSG_RESET, TWON_ONEVALUE, "0400 00000000"},
    {"mechanism support", ICAP_XFERMECH, MSG_QUERYSUPPORT, TWON_ONEVALUE, "0200 1f000000"},
    // ICAP_PIXELTYPE: BW, gray, RGB; RGB (index 2) current and default.
    {"pixel type get", ICAP_PIXELTYPE, MSG_GET, TWON_ENUMERATION,
     "0400 03000000 02000000 02000000 0000 0100 0200"},
    {"pixel type current", ICAP_PIXELTYPE, MSG_GETCURRENT, TWON_ONEVALUE, "0400 02000000"},
    {"pixel type default", ICAP_PIXELTYPE, MSG_GETDEFAULT, TWON_ONEVALUE, "0400 02000000"},
    {"pixel type reset", ICAP_PIXELTYPE, MSG_RESET, TWON_ONEVALUE, "0400 02000000"},
    // ICAP_BITDEPTH: the one depth of RGB, 24.
    {"bit depth get", ICAP_BITDEPTH, MSG_GET, TWON_ENUMERATION,
     "0400 01000000 00000000 00000000 1800"},
    {"bit depth current", ICAP_BITDEPTH, MSG_GETCURRENT, TWON_ONEVALUE, "0400 18000000"},
    {"bit depth default", ICAP_BITDEPTH, MSG_GETDEFAULT, TWON_ONEVALUE, "0400 18000000"},
    // ICAP_UNITS: inches, centimetres, pixels.
    {"units get", ICAP_UNITS, MSG_GET, TWON_ENUMERATION,
     "0400 03000000 00000000 00000000 0000 0100 0500"},
    {"units current", ICAP_UNITS, MSG_GETCURRENT, TWON_ONEVALUE, "0400 00000000"},
    {"units reset", ICAP_UNITS, MSG_RESET, TWON_ONEVALUE, "0400 00000000"},
    // ICAP_XRESOLUTION / YRESOLUTION: TW_FIX32, the usual values from 75 to
    // 600 dpi; 300 (index 5) current and default.
    {"x resolution get", ICAP_XRESOLUTION, MSG_GET, TWON_ENUMERATION,
     "0700 08000000 05000000 05000000 4b000000 64000000 96000000 c8000000 f0000000 2c010000 "
     "90010000 58020000"},
    {"x resolution current", ICAP_XRESOLUTION, MSG_GETCURRENT, TWON_ONEVALUE, "0700 2c010000"},
    {"x resolution default", ICAP_XRESOLUTION, MSG_GETDEFAULT, TWON_ONEVALUE, "0700 2c010000"},
    {"x resolution reset", ICAP_XRESOLUTION, MSG_RESET, TWON_ONEVALUE, "0700 2c010000"},
    {"y resolution get", ICAP_YRESOLUTION, MSG_GET, TWON_ENUMERATION,
     "0700 08000000 05000000 05000000 4b000000 64000000 96000000 c8000000 f0000000 2c010000 "
     "90010000 58020000"},
    {"y resolution current", ICAP_YRESOLUTION, MSG_GETCURRENT, TWON_ONEVALUE, "0700 2c010000"},
    // ICAP_PHYSICALWIDTH / HEIGHT: 8.5 by 14 inches, only read.
    {"physical width get", ICAP_PHYSICALWIDTH, MSG_GET, TWON_ONEVALUE, "0700 08000080"},
    {"physical width current", ICAP_PHYSICALWIDTH, MSG_GETCURRENT, TWON_ONEVALUE, "0700 08000080"},
    {"physical width default", ICAP_PHYSICALWIDTH, MSG_GETDEFAULT, TWON_ONEVALUE, "0700 08000080"},
    {"physical width support", ICAP_PHYSICALWIDTH, MSG_QUERYSUPPORT, TWON_ONEVALUE,
     "0200 0d000000"},
    {"physical height get", ICAP_PHYSICALHEIGHT, MSG_GET, TWON_ONEVALUE, "0700 0e000000"},
    // ICAP_FRAMES: one frame, a letter page; a TW_ONEVALUE carries the
    // 16-byte frame in place of Item.
    {"frames get", ICAP_FRAMES, MSG_GET, TWON_ENUMERATION,
     "0800 01000000 00000000 00000000 " LETTER_FRAME},
    {"frames current", ICAP_FRAMES, MSG_GETCURRENT, TWON_ONEVALUE, "0800 " LETTER_FRAME},
    {"frames default", ICAP_FRAMES, MSG_GETDEFAULT, TWON_ONEVALUE, "0800 " LETTER_FRAME},
    {"frames reset", ICAP_FRAMES, MSG_RESET, TWON_ONEVALUE, "0800 " LETTER_FRAME},
    // Feeder and duplex: TW_BOOL; the flatbed and simplex at first.
    {"feeder enabled get", CAP_FEEDERENABLED, MSG_GET, TWON_ONEVALUE, "0600 00000000"},
    {"feeder enabled default", CAP_FEEDERENABLED, MSG_GETDEFAULT, TWON_ONEVALUE, "0600 00000000"},
    {"feeder enabled reset", CAP_FEEDERENABLED, MSG_RESET, TWON_ONEVALUE, "0600 00000000"},
    {"feeder loaded get", CAP_FEEDERLOADED, MSG_GET, TWON_ONEVALUE, "0600 01000000"},
    {"feeder loaded current", CAP_FEEDERLOADED, MSG_GETCURRENT, TWON_ONEVALUE, "0600 01000000"},
    {"feeder loaded support", CAP_FEEDERLOADED, MSG_QUERYSUPPORT, TWON_ONEVALUE, "0200 0d000000"},
    {"duplex get", CAP_DUPLEX, MSG_GET, TWON_ONEVALUE, "0400 01000000"},
    {"duplex enabled get", CAP_DUPLEXENABLED, MSG_GET, TWON_ONEVALUE, "0600 00000000"},
    {"duplex enabled support", CAP_DUPLEXENABLED, MSG_QUERYSUPPORT, TWON_ONEVALUE, "0200 1f000000"},
    // ICAP_BRIGHTNESS: the densities 0 to 100 over -1000 to +1000 in steps of
    // 20; the middle density, 0, current and default.
    {"brightness get", ICAP_BRIGHTNESS, MSG_GET, TWON_RANGE,
     "0700 18fc0000 e8030000 14000000 00000000 00000000"},
    {"brightness current", ICAP_BRIGHTNESS, MSG_GETCURRENT, TWON_ONEVALUE, "0700 00000000"},
    {"brightness reset", ICAP_BRIGHTNESS, MSG_RESET, TWON_ONEVALUE, "0700 00000000"},
    {"ui controllable get", CAP_UICONTROLLABLE, MSG_GET, TWON_ONEVALUE, "0600 01000000"},
    {"indicators get", CAP_INDICATORS, MSG_GET, TWON_ONEVALUE, "0600 01000000"},
    {"indicators reset", CAP_INDICATORS, MSG_RESET, TWON_ONEVALUE, "0600 01000000"},
    {"device online get", CAP_DEVICEONLINE, MSG_GET, TWON_ONEVALUE, "0600 01000000"},
    {"device online default", CAP_DEVICEONLINE, MSG_GETDEFAULT, TWON_ONEVALUE, "0600 01000000"},
    {"compression get", ICAP_COMPRESSION, MSG_GET, TWON_ENUMERATION,
     "0400 01000000 00000000 00000000 0000"},
    {"compression current", ICAP_COMPRESSION, MSG_GETCURRENT, TWON_ONEVALUE, "0400 00000000"},
    {"file format get", ICAP_IMAGEFILEFORMAT, MSG_GET, TWON_ENUMERATION,
     "0400 01000000 00000000 00000000 0200"},
    {"file format current", ICAP_IMAGEFILEFORMAT, MSG_GETCURRENT, TWON_ONEVALUE, "0400 02000000"},
    // CAP_SUPPORTEDCAPS: a TW_ARRAY of TW_UINT16, whatever the message.
    {"supported caps get", CAP_SUPPORTEDCAPS, MSG_GET, TWON_ARRAY,
     "0400 15000000 0510 0100 0301 0101 2b11 0201 1811 1911 1111 1211 1411 0210 0310 1210 1310 "
     "0111 0e10 0b10 0f10 0001 0c11"},
    {"supported caps current", CAP_SUPPORTEDCAPS, MSG_GETCURRENT, TWON_ARRAY,
     "0400 15000000 0510 0100 0301 0101 2b11 0201 1811 1911 1111 1211 1411 0210 0310 1210 1310 "
     "0111 0e10 0b10 0f10 0001 0c11"},
    {"supported caps support", CAP_SUPPORTEDCAPS, MSG_QUERYSUPPORT, TWON_ONEVALUE, "0200 0d000000"},
};

class CapabilityContainers : public SourceFixture {};

TEST_F(CapabilityContainers, EachMessageHandsOutItsContainerByteForByte)
{
    BringTo(SourceState::Open);
    for (const ContainerCase &c : kContainers) {
        SCOPED_TRACE(c.name);
        TW_UINT16 conType = 0, rc = 0;
        const std::vector<uint8_t> bytes = Container(c.cap, c.message, &conType, &rc);
        EXPECT_EQ(rc, TWRC_SUCCESS);
        EXPECT_EQ(conType, c.conType);
        EXPECT_EQ(bytes, Hex(c.hex));
    }
    EXPECT_EQ(memory_.live(), 0u);
    EXPECT_EQ(memory_.locked(), 0) << "every lock undone";
}

// What a set value shows: MSG_GETCURRENT the new value, MSG_GETDEFAULT the
// old one, MSG_RESET the default again.
TEST_F(CapabilityContainers, SetChangesTheCurrentValueAndResetPutsTheDefaultBack)
{
    struct SetCase {
        const char *name;
        TW_UINT16 cap, type;
        TW_UINT32 word;
        const char *current, *byDefault;
    };
    const SetCase cases[] = {
        {"transfer count", CAP_XFERCOUNT, TWTY_INT16, 3, "0100 03000000", "0100 ffffffff"},
        {"mechanism", ICAP_XFERMECH, TWTY_UINT16, TWSX_MEMORY, "0400 02000000", "0400 00000000"},
        {"pixel type", ICAP_PIXELTYPE, TWTY_UINT16, TWPT_GRAY, "0400 01000000", "0400 02000000"},
        {"units", ICAP_UNITS, TWTY_UINT16, TWUN_CENTIMETERS, "0400 01000000", "0400 00000000"},
        {"x resolution", ICAP_XRESOLUTION, TWTY_FIX32, 150, "0700 96000000", "0700 2c010000"},
        {"y resolution", ICAP_YRESOLUTION, TWTY_FIX32, 600, "0700 58020000", "0700 2c010000"},
        {"feeder", CAP_FEEDERENABLED, TWTY_BOOL, 1, "0600 01000000", "0600 00000000"},
        {"duplex", CAP_DUPLEXENABLED, TWTY_BOOL, 1, "0600 01000000", "0600 00000000"},
        {"indicators", CAP_INDICATORS, TWTY_BOOL, 0, "0600 00000000", "0600 01000000"},
        // -500 (0xfe0c): the density 25.
        {"brightness", ICAP_BRIGHTNESS, TWTY_FIX32, 0xfe0c, "0700 0cfe0000", "0700 00000000"},
        {"compression", ICAP_COMPRESSION, TWTY_UINT16, TWCP_NONE, "0400 00000000", "0400 00000000"},
        {"file format", ICAP_IMAGEFILEFORMAT, TWTY_UINT16, TWFF_BMP, "0400 02000000",
         "0400 02000000"},
    };
    BringTo(SourceState::Open);
    for (const SetCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SetOne(c.cap, c.type, c.word), TWRC_SUCCESS);
        EXPECT_EQ(Container(c.cap, MSG_GETCURRENT), Hex(c.current));
        EXPECT_EQ(Container(c.cap, MSG_GETDEFAULT), Hex(c.byDefault));
        EXPECT_EQ(Container(c.cap, MSG_RESET), Hex(c.byDefault));
        EXPECT_EQ(Container(c.cap, MSG_GETCURRENT), Hex(c.byDefault));
    }
}

TEST_F(CapabilityContainers, TheBitDepthFollowsThePixelType)
{
    BringTo(SourceState::Open);
    ASSERT_EQ(SetOne(ICAP_PIXELTYPE, TWTY_UINT16, TWPT_GRAY), TWRC_SUCCESS);
    EXPECT_EQ(Container(ICAP_BITDEPTH, MSG_GET), Hex("0400 01000000 00000000 00000000 0800"));
    EXPECT_EQ(SetOne(ICAP_BITDEPTH, TWTY_UINT16, 8), TWRC_SUCCESS);
    ASSERT_EQ(SetOne(ICAP_PIXELTYPE, TWTY_UINT16, TWPT_BW), TWRC_SUCCESS);
    EXPECT_EQ(Current(ICAP_BITDEPTH), 1u);
}

TEST_F(CapabilityContainers, UnitsChangeHowLengthsAreGiven)
{
    BringTo(SourceState::Open);
    ASSERT_EQ(SetOne(ICAP_UNITS, TWTY_UINT16, TWUN_PIXELS), TWRC_SUCCESS);
    // 8.5 inches at 300 dpi: 2550 pixels.
    EXPECT_EQ(Container(ICAP_PHYSICALWIDTH, MSG_GETCURRENT), Hex("0700 f6090000"));
    ASSERT_EQ(SetOne(ICAP_UNITS, TWTY_UINT16, TWUN_CENTIMETERS), TWRC_SUCCESS);
    // 14 inches: 35.56 cm, 35 + 0x8f5c / 65536.
    EXPECT_EQ(Container(ICAP_PHYSICALHEIGHT, MSG_GETCURRENT), Hex("0700 23005c8f"));
}

TEST_F(CapabilityContainers, ResetAllPutsEveryCapabilityBack)
{
    BringTo(SourceState::Open);
    ASSERT_EQ(SetOne(ICAP_PIXELTYPE, TWTY_UINT16, TWPT_BW), TWRC_SUCCESS);
    ASSERT_EQ(SetOne(ICAP_XRESOLUTION, TWTY_FIX32, 150), TWRC_SUCCESS);
    ASSERT_EQ(SetOne(CAP_FEEDERENABLED, TWTY_BOOL, 1), TWRC_SUCCESS);
    TW_CAPABILITY all = {};
    ASSERT_EQ(Call(DG_CONTROL, DAT_CAPABILITY, MSG_RESETALL, &all), TWRC_SUCCESS);
    EXPECT_EQ(Current(ICAP_PIXELTYPE), TWPT_RGB);
    EXPECT_EQ(Current(ICAP_XRESOLUTION), 300u);
    EXPECT_EQ(Current(CAP_FEEDERENABLED), 0u);
}

TEST_F(CapabilityContainers, WhatACapabilityDoesNotTakeIsRefusedWithItsCondition)
{
    BringTo(SourceState::Open);
    struct Refusal {
        const char *name;
        TW_UINT16 cap, message, condition;
    };
    const Refusal refusals[] = {
        {"a capability not offered", 0x1103, MSG_GET, TWCC_CAPUNSUPPORTED},
        {"its support", 0x1103, MSG_QUERYSUPPORT, TWCC_CAPUNSUPPORTED},
        {"reset of one only read", CAP_FEEDERLOADED, MSG_RESET, TWCC_CAPBADOPERATION},
        {"labels", ICAP_PIXELTYPE, MSG_GETLABEL, TWCC_CAPBADOPERATION},
    };
    for (const Refusal &r : refusals) {
        SCOPED_TRACE(r.name);
        TW_UINT16 rc = 0;
        EXPECT_TRUE(Container(r.cap, r.message, nullptr, &rc).empty());
        EXPECT_EQ(rc, TWRC_FAILURE);
        EXPECT_EQ(Status(), r.condition);
    }
    EXPECT_EQ(SetOne(CAP_FEEDERLOADED, TWTY_BOOL, 1), TWRC_FAILURE);
    EXPECT_EQ(Status(), TWCC_CAPBADOPERATION);
    EXPECT_EQ(SetOne(ICAP_PIXELTYPE, TWTY_UINT32, TWPT_GRAY), TWRC_FAILURE)
        << "an item of another type";
    EXPECT_EQ(Status(), TWCC_BADVALUE);
    EXPECT_EQ(Current(ICAP_PIXELTYPE), TWPT_RGB);
}

TEST_F(CapabilityContainers, SetTakesTheCurrentItemOfAnEnumeratedFrame)
{
    BringTo(SourceState::Open);
    // Two frames, the second current: 1 by 2 inches.
    const std::vector<uint8_t> list = Hex("0800 02000000 01000000 00000000 00000000 00000000 "
                                          "05000000 05000000 00000000 00000000 01000000 02000000");
    TW_HANDLE handle = memory_.Allocate(static_cast<TW_UINT32>(list.size()));
    std::memcpy(memory_.Lock(handle), list.data(), list.size());
    memory_.Unlock(handle);
    TW_CAPABILITY capability = {ICAP_FRAMES, TWON_ENUMERATION, handle};
    EXPECT_EQ(Call(DG_CONTROL, DAT_CAPABILITY, MSG_SET, &capability), TWRC_SUCCESS);
    memory_.Free(handle);
    EXPECT_EQ(Container(ICAP_FRAMES, MSG_GETCURRENT),
              Hex("0800 00000000 00000000 01000000 02000000"));
    EXPECT_EQ(source().settings().frame.right, 300);
    EXPECT_EQ(source().settings().frame.bottom, 600);
}

TEST_F(CapabilityContainers, ContainersComeFromTheManagersMemoryOnceItIsGiven)
{
    static int allocations = 0;
    static std::vector<std::vector<uint8_t>> blocks;
    struct Manager {
        static TW_HANDLE TW_CALLINGSTYLE Allocate(TW_UINT32 size)
        {
            ++allocations;
            // Not zeroed, as a manager's block need not be.
            blocks.emplace_back(size, 0xAA);
            return reinterpret_cast<TW_HANDLE>(blocks.size());
        }
        static void TW_CALLINGSTYLE Free(TW_HANDLE) {}
        static TW_MEMREF TW_CALLINGSTYLE Lock(TW_HANDLE handle)
        {
            return blocks[reinterpret_cast<uintptr_t>(handle) - 1].data();
        }
        static void TW_CALLINGSTYLE Unlock(TW_HANDLE) {}
    };
    TW_ENTRYPOINT entry = {};
    entry.Size = sizeof entry;
    entry.DSM_MemAllocate = Manager::Allocate;
    entry.DSM_MemFree = Manager::Free;
    entry.DSM_MemLock = Manager::Lock;
    entry.DSM_MemUnlock = Manager::Unlock;
    ASSERT_EQ(Call(DG_CONTROL, DAT_ENTRYPOINT, MSG_SET, &entry), TWRC_SUCCESS);
    BringTo(SourceState::Open);
    TW_CAPABILITY capability = {};
    capability.Cap = ICAP_BITDEPTH;
    ASSERT_EQ(Call(DG_CONTROL, DAT_CAPABILITY, MSG_GET, &capability), TWRC_SUCCESS);
    EXPECT_EQ(allocations, 1);
    EXPECT_EQ(blocks.back(), Hex("0400 01000000 00000000 00000000 1800"))
        << "the block is zero-filled and written";
    EXPECT_EQ(memory_.live(), 0u) << "nothing from the memory given at construction";

    TW_ENTRYPOINT lacking = entry;
    lacking.DSM_MemLock = nullptr;
    Reset();
    EXPECT_EQ(Call(DG_CONTROL, DAT_ENTRYPOINT, MSG_SET, &lacking), TWRC_FAILURE);
    EXPECT_EQ(Status(), TWCC_BADVALUE);
}

TEST_F(CapabilityContainers, NoMemoryForAContainerIsLowMemory)
{
    BringTo(SourceState::Open);
    memory_.exhausted = true;
    TW_UINT16 rc = 0;
    EXPECT_TRUE(Container(ICAP_XRESOLUTION, MSG_GET, nullptr, &rc).empty());
    EXPECT_EQ(rc, TWRC_FAILURE);
    EXPECT_EQ(Status(), TWCC_LOWMEMORY);
}

}  // namespace
