// The state machine: every triplet the data source knows, and some it does
// not, in each of its states 3 to 7, with the return code and the condition
// that DAT_STATUS then reports (and clears). Out of its states a triplet
// gives TWCC_SEQERROR and leaves the state as it was; an unknown one
// TWCC_BADPROTOCOL.
#include <gtest/gtest.h>

#include <cstring>

#include "twain_source_fixture.h"

namespace {

// Runs triplets against the data source in states 3 to 7 and compares the return code and
// condition of each call with an expected pair. A TripletCase names a message, the With kind that
// selects its structure, and five Outcomes; Prepare fills that structure inside a TripletData and
// returns the pointer to pass. ExpectInState rebuilds the source for each cell, so no cell
// inherits a state or condition from the one before. The remaining tests follow single paths: a
// whole acquisition, the event loop's message, and null data.
struct Outcome {
    TW_UINT16 returnCode;
    TW_UINT16 condition;
};

constexpr Outcome Ok = {TWRC_SUCCESS, TWCC_SUCCESS};
constexpr Outcome Seq = {TWRC_FAILURE, TWCC_SEQERROR};
constexpr Outcome Proto = {TWRC_FAILURE, TWCC_BADPROTOCOL};
constexpr Outcome Bad = {TWRC_FAILURE, TWCC_CAPBADOPERATION};
// An open on a source that is already open expects this condition rather than Seq, so
// ExpectInState does not compare the state afterwards.
constexpr Outcome Taken = {TWRC_FAILURE, TWCC_MAXCONNECTIONS};
constexpr Outcome NoEvent = {TWRC_NOTDSEVENT, TWCC_SUCCESS};
constexpr Outcome Done = {TWRC_XFERDONE, TWCC_SUCCESS};

// The structure each kind of triplet carries, filled as an application
// fills it.
struct TripletData {
    TW_CAPABILITY capability = {};
    TW_IDENTITY identity = DefaultSourceIdentity();
    TW_PENDINGXFERS pending = {};
    TW_SETUPFILEXFER setupFile = {};
    TW_SETUPMEMXFER setupMemory = {};
    TW_STATUS status = {};
    TW_USERINTERFACE ui = {};
    TW_EVENT event = {};
    TW_CALLBACK callback = {};
    TW_IMAGEINFO info = {};
    TW_IMAGELAYOUT layout = {};
    // Stays null unless a native transfer puts a handle here, which is how ExpectInState knows
    // whether there is an image to free.
    TW_HANDLE image = nullptr;
    TW_IMAGEMEMXFER strip = {};
    TW_ENTRYPOINT entry = {};
    // The strip row expects TWRC_SUCCESS in state 6, the code of a strip that is not the last, so
    // the page must need more than these 4096 bytes, while one of its rows must fit.
    uint8_t stripBuffer[4096] = {};
};

enum class With {
    Capability,
    Identity,
    Pending,
    SetupFile,
    SetupMemory,
    Status,
    UserInterface,
    Event,
    Callback,
    ImageInfo,
    ImageLayout,
    Image,
    Strip,
    EntryPoint,
    Nothing
};

struct TripletCase {
    TW_UINT32 group;
    TW_UINT16 dataType;
    TW_UINT16 message;
    With with;
    Outcome inState[5];  // states 3, 4, 5, 6, 7
};

// These four fill the function fields of the entry point. After the MSG_SET that passes them,
// ExpectInState reads only the status and the state, so returning null here fails no check.
TW_HANDLE TW_CALLINGSTYLE AllocateNothing(TW_UINT32)
{
    return nullptr;
}
void TW_CALLINGSTYLE FreeNothing(TW_HANDLE) {}
TW_MEMREF TW_CALLINGSTYLE LockNothing(TW_HANDLE)
{
    return nullptr;
}
void TW_CALLINGSTYLE UnlockNothing(TW_HANDLE) {}

// Returns a pointer into d, so d must outlive the call that uses it. Only the capability case
// takes memory, and the caller has to free that container through d.capability.hContainer.
TW_MEMREF Prepare(TripletData &d, With carries, RecordingMemory &memory)
{
    switch (carries) {
    case With::Capability: {
        d.capability.Cap = ICAP_XFERMECH;
        d.capability.ConType = TWON_ONEVALUE;
        // MSG_SET in state 4 is expected to succeed, so the container has to hold a value of the
        // right type that the source supports.
        TW_ONEVALUE native = {TWTY_UINT16, TWSX_NATIVE};
        d.capability.hContainer = memory.Allocate(sizeof native);
        // The handle is a block number and not an address, so the value can be written only
        // through the pointer that Lock gives.
        std::memcpy(memory.Lock(d.capability.hContainer), &native, sizeof native);
        memory.Unlock(d.capability.hContainer);
        return &d.capability;
    }
    case With::Identity:
        d.identity.Id = 9;
        return &d.identity;
    case With::Pending:
        return &d.pending;
    case With::SetupFile:
        std::snprintf(d.setupFile.FileName, sizeof d.setupFile.FileName, "page.bmp");
        // With TWFF_BMP a MSG_SET is accepted in states 4 to 6; a format the source does not write
        // would give TWCC_BADVALUE and hide what the state does.
        d.setupFile.Format = TWFF_BMP;
        return &d.setupFile;
    case With::SetupMemory:
        return &d.setupMemory;
    case With::Status:
        return &d.status;
    case With::UserInterface:
        return &d.ui;
    case With::Event:
        return &d.event;
    case With::Callback:
        return &d.callback;
    case With::ImageInfo:
        return &d.info;
    case With::ImageLayout:
        // Left and Top stay 0, so this is a frame of one by one; all zeros would give MSG_SET an
        // empty area.
        d.layout.Frame.Right.Whole = 1;
        d.layout.Frame.Bottom.Whole = 1;
        return &d.layout;
    case With::Image:
        return &d.image;
    case With::Strip:
        // TWMF_POINTER says that TheMem is a plain address, so the source has nothing to lock.
        d.strip.Memory.Flags = TWMF_APPOWNS | TWMF_POINTER;
        d.strip.Memory.Length = sizeof d.stripBuffer;
        d.strip.Memory.TheMem = d.stripBuffer;
        return &d.strip;
    case With::EntryPoint:
        d.entry.Size = sizeof d.entry;
        d.entry.DSM_MemAllocate = AllocateNothing;
        d.entry.DSM_MemFree = FreeNothing;
        d.entry.DSM_MemLock = LockNothing;
        d.entry.DSM_MemUnlock = UnlockNothing;
        return &d.entry;
    case With::Nothing:
        // A file transfer carries no structure, as DAT_SETUPFILEXFER names the file beforehand.
        // Unknown triplets that pass null still expect TWCC_BADPROTOCOL and not a bad value.
        return nullptr;
    }
    // Each enumerator returns above, so only a value outside the enum gets here.
    return nullptr;
}

// Every triplet the data source knows. Capabilities are read in states 4 to
// 7 and changed only in 4; the open of a second application finds the
// source taken; state 7 follows a native transfer that is done, so no strip
// is left to give there.
const TripletCase kTriplets[] = {
    {DG_CONTROL, DAT_CAPABILITY, MSG_GET, With::Capability, {Seq, Ok, Ok, Ok, Ok}},
    {DG_CONTROL, DAT_CAPABILITY, MSG_GETCURRENT, With::Capability, {Seq, Ok, Ok, Ok, Ok}},
    {DG_CONTROL, DAT_CAPABILITY, MSG_GETDEFAULT, With::Capability, {Seq, Ok, Ok, Ok, Ok}},
    {DG_CONTROL, DAT_CAPABILITY, MSG_QUERYSUPPORT, With::Capability, {Seq, Ok, Ok, Ok, Ok}},
    {DG_CONTROL, DAT_CAPABILITY, MSG_SET, With::Capability, {Seq, Ok, Seq, Seq, Seq}},
    {DG_CONTROL, DAT_CAPABILITY, MSG_RESET, With::Capability, {Seq, Ok, Seq, Seq, Seq}},
    {DG_CONTROL, DAT_CAPABILITY, MSG_RESETALL, With::Capability, {Seq, Ok, Seq, Seq, Seq}},
    {DG_CONTROL, DAT_CAPABILITY, MSG_GETHELP, With::Capability, {Seq, Bad, Bad, Bad, Bad}},
    {DG_CONTROL, DAT_CAPABILITY, MSG_SETCONSTRAINT, With::Capability, {Seq, Bad, Seq, Seq, Seq}},
    {DG_CONTROL, DAT_ENTRYPOINT, MSG_SET, With::EntryPoint, {Ok, Ok, Seq, Seq, Seq}},
    {DG_CONTROL, DAT_EVENT, MSG_PROCESSEVENT, With::Event, {Seq, Seq, NoEvent, NoEvent, NoEvent}},
    {DG_CONTROL, DAT_IDENTITY, MSG_GET, With::Identity, {Ok, Ok, Ok, Ok, Ok}},
    {DG_CONTROL, DAT_IDENTITY, MSG_OPENDS, With::Identity, {Ok, Taken, Taken, Taken, Taken}},
    {DG_CONTROL, DAT_IDENTITY, MSG_CLOSEDS, With::Identity, {Seq, Ok, Seq, Seq, Seq}},
    {DG_CONTROL, DAT_PENDINGXFERS, MSG_GET, With::Pending, {Seq, Ok, Ok, Ok, Ok}},
    {DG_CONTROL, DAT_PENDINGXFERS, MSG_ENDXFER, With::Pending, {Seq, Seq, Seq, Ok, Ok}},
    {DG_CONTROL, DAT_PENDINGXFERS, MSG_RESET, With::Pending, {Seq, Seq, Seq, Ok, Seq}},
    {DG_CONTROL, DAT_PENDINGXFERS, MSG_STOPFEEDER, With::Pending, {Seq, Seq, Seq, Ok, Seq}},
    {DG_CONTROL, DAT_SETUPFILEXFER, MSG_GET, With::SetupFile, {Seq, Ok, Ok, Ok, Seq}},
    {DG_CONTROL, DAT_SETUPFILEXFER, MSG_GETDEFAULT, With::SetupFile, {Seq, Ok, Ok, Ok, Seq}},
    {DG_CONTROL, DAT_SETUPFILEXFER, MSG_SET, With::SetupFile, {Seq, Ok, Ok, Ok, Seq}},
    {DG_CONTROL, DAT_SETUPFILEXFER, MSG_RESET, With::SetupFile, {Seq, Ok, Seq, Seq, Seq}},
    {DG_CONTROL, DAT_SETUPMEMXFER, MSG_GET, With::SetupMemory, {Seq, Ok, Ok, Ok, Seq}},
    {DG_CONTROL, DAT_STATUS, MSG_GET, With::Status, {Ok, Ok, Ok, Ok, Ok}},
    {DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS, With::UserInterface, {Seq, Ok, Seq, Seq, Seq}},
    {DG_CONTROL, DAT_USERINTERFACE, MSG_DISABLEDS, With::UserInterface, {Seq, Seq, Ok, Seq, Seq}},
    {DG_CONTROL, DAT_CALLBACK, MSG_REGISTER_CALLBACK, With::Callback, {Seq, Ok, Seq, Seq, Seq}},
    {DG_CONTROL, DAT_CALLBACK2, MSG_REGISTER_CALLBACK, With::Callback, {Seq, Ok, Seq, Seq, Seq}},
    {DG_IMAGE, DAT_IMAGEINFO, MSG_GET, With::ImageInfo, {Seq, Seq, Seq, Ok, Ok}},
    {DG_IMAGE, DAT_IMAGELAYOUT, MSG_GET, With::ImageLayout, {Seq, Ok, Ok, Ok, Seq}},
    {DG_IMAGE, DAT_IMAGELAYOUT, MSG_GETDEFAULT, With::ImageLayout, {Seq, Ok, Ok, Ok, Seq}},
    {DG_IMAGE, DAT_IMAGELAYOUT, MSG_SET, With::ImageLayout, {Seq, Ok, Seq, Seq, Seq}},
    {DG_IMAGE, DAT_IMAGELAYOUT, MSG_RESET, With::ImageLayout, {Seq, Ok, Seq, Seq, Seq}},
    {DG_IMAGE, DAT_IMAGENATIVEXFER, MSG_GET, With::Image, {Seq, Seq, Seq, Done, Seq}},
    {DG_IMAGE, DAT_IMAGEMEMXFER, MSG_GET, With::Strip, {Seq, Seq, Seq, Ok, Seq}},
    {DG_IMAGE, DAT_IMAGEFILEXFER, MSG_GET, With::Nothing, {Seq, Seq, Seq, Done, Seq}},
};

// Triplets the data source does not know, refused in every state: the
// manager's own, 1.x messages it does not take, a palette, a wrong group.
struct UnknownTriplet {
    TW_UINT32 group;
    TW_UINT16 dataType, message;
    With with;
};
// Some rows change one part of a known triplet: DAT_IMAGEINFO is known under DG_IMAGE but not
// under DG_CONTROL, and the last row puts a known type and message into group 0x0100. A match on
// fewer than all three parts would let them through.
const UnknownTriplet kUnknownTriplets[] = {
    {DG_CONTROL, DAT_CAPABILITY, MSG_GETFIRST, With::Capability},
    {DG_CONTROL, DAT_IDENTITY, MSG_USERSELECT, With::Identity},
    {DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDSUIONLY, With::UserInterface},
    {DG_CONTROL, DAT_PARENT, MSG_OPENDSM, With::Nothing},
    {DG_CONTROL, DAT_IMAGEINFO, MSG_GET, With::ImageInfo},
    {DG_IMAGE, DAT_PALETTE8, MSG_GET, With::Nothing},
    {0x0100, DAT_CAPABILITY, MSG_GET, With::Capability},
};

// Has the order of TripletCase::inState, since the test uses one index for both; reordering one
// alone would compare outcomes with the wrong state.
const SourceState kStates[] = {SourceState::Loaded, SourceState::Open, SourceState::Enabled,
                               SourceState::TransferReady, SourceState::Transferring};

class TripletInState : public SourceFixture {
protected:
    // Runs the triplet on a fresh source in state and checks its outcome,
    // the condition DAT_STATUS reports (and clears) and, after a refusal,
    // that the state stayed.
    void ExpectInState(SourceState state, TW_UINT32 group, TW_UINT16 dataType, TW_UINT16 message,
                       With with, Outcome expected)
    {
        // One test runs the whole table, so a failure needs the cell's name. std::dec ends the hex
        // output before the state is written.
        SCOPED_TRACE(::testing::Message()
                     << "DG " << group << " DAT " << std::hex << dataType << " MSG " << message
                     << std::dec << " in state " << static_cast<int>(state));
        // The cell before may have moved the state or left a condition, so BringTo has to start
        // from a new source.
        Reset();
        BringTo(state);
        // A fatal failure inside a helper leaves only that helper, so it is asked for here; going
        // on would send the triplet in the wrong state. It counts for the whole test, so later
        // cells stop here too.
        if (HasFatalFailure())
            return;
        TripletData data;
        const TW_UINT16 rc = Call(group, dataType, message, Prepare(data, with, memory_));
        EXPECT_EQ(rc, expected.returnCode);
        // The first read takes the condition and the second must find it gone. After a success
        // both reads give TWCC_SUCCESS.
        EXPECT_EQ(Status(), expected.condition) << "the condition DAT_STATUS reports";
        EXPECT_EQ(Status(), TWCC_SUCCESS) << "DAT_STATUS clears the condition";
        // Triplets that succeed, such as MSG_OPENDS, may move the state on purpose, so only these
        // two refusals compare it.
        if (expected.condition == TWCC_SEQERROR || expected.condition == TWCC_BADPROTOCOL) {
            EXPECT_EQ(source().state(), state) << "a refused triplet keeps the state";
        }
        // The application owns the container after the call, so whatever handle the field now
        // holds is freed.
        if (with == With::Capability && data.capability.hContainer != nullptr)
            memory_.Free(data.capability.hContainer);
        if (data.image != nullptr)
            memory_.Free(data.image);
    }
};

// The row of MSG_ENDXFER shows how to read the table: Seq, Seq, Seq, Ok, Ok means refused in
// states 3, 4 and 5 and taken in 6 and 7.
TEST_F(TripletInState, EachTripletGivesItsReturnAndConditionInEachState)
{
    for (const TripletCase &c : kTriplets)
        for (int i = 0; i < 5; ++i)
            ExpectInState(kStates[i], c.group, c.dataType, c.message, c.with, c.inState[i]);
}

// In state 3 a known triplet may give a sequence error, but these still give TWCC_BADPROTOCOL, so
// recognising the triplet comes before judging the state.
TEST_F(TripletInState, AnUnknownTripletIsABadProtocolInEveryState)
{
    for (const UnknownTriplet &c : kUnknownTriplets)
        for (SourceState state : kStates)
            ExpectInState(state, c.group, c.dataType, c.message, c.with, Proto);
}

// The states a whole acquisition passes, and the pending counts on the way.
TEST_F(TripletInState, AnAcquisitionGoesFromThreeToSevenAndBack)
{
    BringTo(SourceState::TransferReady);
    TW_PENDINGXFERS pending = {};
    ASSERT_EQ(Call(DG_CONTROL, DAT_PENDINGXFERS, MSG_GET, &pending), TWRC_SUCCESS);
    EXPECT_EQ(pending.Count, 1) << "the flatbed gives one page";
    TW_HANDLE image = nullptr;
    ASSERT_EQ(Call(DG_IMAGE, DAT_IMAGENATIVEXFER, MSG_GET, &image), TWRC_XFERDONE);
    // The application owns the image, and the live() check at the end would count it if it stayed.
    memory_.Free(image);
    // The page is complete, yet state 7 lasts until MSG_ENDXFER acknowledges it.
    EXPECT_EQ(source().state(), SourceState::Transferring);
    ASSERT_EQ(Call(DG_CONTROL, DAT_PENDINGXFERS, MSG_ENDXFER, &pending), TWRC_SUCCESS);
    EXPECT_EQ(pending.Count, 0);
    EXPECT_EQ(source().state(), SourceState::Enabled);
    TW_USERINTERFACE ui = {};
    ASSERT_EQ(Call(DG_CONTROL, DAT_USERINTERFACE, MSG_DISABLEDS, &ui), TWRC_SUCCESS);
    EXPECT_EQ(source().state(), SourceState::Open);
    TW_IDENTITY identity = {};
    ASSERT_EQ(Call(DG_CONTROL, DAT_IDENTITY, MSG_CLOSEDS, &identity), TWRC_SUCCESS);
    EXPECT_EQ(source().state(), SourceState::Loaded);
    // The list also shows what must not happen: a flatbed gives no "StartPage next", and a page
    // read to its end needs no "Abort".
    EXPECT_EQ(scanner_.calls,
              (std::vector<std::string>{"Open", "Configure", "StartPage first", "Close"}));
    EXPECT_EQ(memory_.live(), 0u) << "every container and image freed";
}

TEST_F(TripletInState, MessageWaitsForTheApplicationsEventLoopOnce)
{
    BringTo(SourceState::Open);
    TW_USERINTERFACE ui = {};
    ASSERT_EQ(Call(DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS, &ui), TWRC_SUCCESS);
    EXPECT_EQ(notices_, std::vector<TW_UINT16>{MSG_XFERREADY}) << "the platform is told";
    TW_EVENT event = {};
    EXPECT_EQ(Call(DG_CONTROL, DAT_EVENT, MSG_PROCESSEVENT, &event), TWRC_DSEVENT);
    EXPECT_EQ(event.TWMessage, MSG_XFERREADY);
    // The same structure goes in again, still holding MSG_XFERREADY from the first call, so the
    // source itself has to write MSG_NULL. Otherwise an application that reads only the field
    // would start a second transfer.
    EXPECT_EQ(Call(DG_CONTROL, DAT_EVENT, MSG_PROCESSEVENT, &event), TWRC_NOTDSEVENT);
    EXPECT_EQ(event.TWMessage, MSG_NULL);
}

// State 4 allows both messages, so the null pointer alone can cause the refusal. Reading the
// status between the calls clears it, so the second condition belongs to the second call.
TEST_F(TripletInState, NullDataIsRefusedAsABadValue)
{
    BringTo(SourceState::Open);
    EXPECT_EQ(Call(DG_CONTROL, DAT_CAPABILITY, MSG_GET, nullptr), TWRC_FAILURE);
    EXPECT_EQ(Status(), TWCC_BADVALUE);
    EXPECT_EQ(Call(DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS, nullptr), TWRC_FAILURE);
    EXPECT_EQ(Status(), TWCC_BADVALUE);
    EXPECT_EQ(source().state(), SourceState::Open);
}

}  // namespace
