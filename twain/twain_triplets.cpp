// The table of triplets and their states.
#include "twain_triplets.h"

namespace {

// Short names for the two state columns of the table. The states are numbered in rising order, so
// a first and a last state describe a range.
constexpr SourceState S3 = SourceState::Loaded;
constexpr SourceState S4 = SourceState::Open;
constexpr SourceState S5 = SourceState::Enabled;
constexpr SourceState S6 = SourceState::TransferReady;
constexpr SourceState S7 = SourceState::Transferring;
using Op = TripletOperation;

// Each row holds group, data type and message, then the first and last state in which the triplet
// is allowed, then the operation. MSG_ENDXFER, from S6 to S7, is in sequence in 6 and 7 but not in
// 5. A memory transfer runs to S7 because its page goes out in several calls; native and file
// transfers take one call and stop at S6. Being in range is not the whole test: the transfers also
// check the stage of the page.
const TripletRule kTriplets[] = {
    // Capabilities are read in every open state and changed only in 4.
    {DG_CONTROL, DAT_CAPABILITY, MSG_GET, S4, S7, Op::CapabilityMessage},
    {DG_CONTROL, DAT_CAPABILITY, MSG_GETCURRENT, S4, S7, Op::CapabilityMessage},
    {DG_CONTROL, DAT_CAPABILITY, MSG_GETDEFAULT, S4, S7, Op::CapabilityMessage},
    {DG_CONTROL, DAT_CAPABILITY, MSG_QUERYSUPPORT, S4, S7, Op::CapabilityMessage},
    {DG_CONTROL, DAT_CAPABILITY, MSG_GETHELP, S4, S7, Op::CapabilityMessage},
    {DG_CONTROL, DAT_CAPABILITY, MSG_GETLABEL, S4, S7, Op::CapabilityMessage},
    {DG_CONTROL, DAT_CAPABILITY, MSG_GETLABELENUM, S4, S7, Op::CapabilityMessage},
    {DG_CONTROL, DAT_CAPABILITY, MSG_SET, S4, S4, Op::CapabilityMessage},
    {DG_CONTROL, DAT_CAPABILITY, MSG_SETCONSTRAINT, S4, S4, Op::CapabilityMessage},
    {DG_CONTROL, DAT_CAPABILITY, MSG_RESET, S4, S4, Op::CapabilityMessage},
    {DG_CONTROL, DAT_CAPABILITY, MSG_RESETALL, S4, S4, Op::CapabilityResetAll},
    // The manager gives its entry points before it opens the source.
    {DG_CONTROL, DAT_ENTRYPOINT, MSG_SET, S3, S4, Op::EntryPointSet},
    {DG_CONTROL, DAT_EVENT, MSG_PROCESSEVENT, S5, S7, Op::ProcessEvent},
    {DG_CONTROL, DAT_IDENTITY, MSG_GET, S3, S7, Op::IdentityGet},
    // Open in a later state: another application has it (TWCC_MAXCONNECTIONS).
    {DG_CONTROL, DAT_IDENTITY, MSG_OPENDS, S3, S7, Op::OpenSource},
    {DG_CONTROL, DAT_IDENTITY, MSG_CLOSEDS, S4, S4, Op::CloseSource},
    {DG_CONTROL, DAT_PENDINGXFERS, MSG_GET, S4, S7, Op::PendingGet},
    {DG_CONTROL, DAT_PENDINGXFERS, MSG_ENDXFER, S6, S7, Op::PendingEndTransfer},
    {DG_CONTROL, DAT_PENDINGXFERS, MSG_RESET, S6, S6, Op::PendingReset},
    {DG_CONTROL, DAT_PENDINGXFERS, MSG_STOPFEEDER, S6, S6, Op::PendingStopFeeder},
    {DG_CONTROL, DAT_SETUPFILEXFER, MSG_GET, S4, S6, Op::SetupFileGet},
    {DG_CONTROL, DAT_SETUPFILEXFER, MSG_GETDEFAULT, S4, S6, Op::SetupFileGetDefault},
    {DG_CONTROL, DAT_SETUPFILEXFER, MSG_SET, S4, S6, Op::SetupFileSet},
    {DG_CONTROL, DAT_SETUPFILEXFER, MSG_RESET, S4, S4, Op::SetupFileReset},
    {DG_CONTROL, DAT_SETUPMEMXFER, MSG_GET, S4, S6, Op::SetupMemoryGet},
    // The manager asks for the status after a failed open, in state 3.
    {DG_CONTROL, DAT_STATUS, MSG_GET, S3, S7, Op::StatusGet},
    {DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS, S4, S4, Op::EnableSource},
    {DG_CONTROL, DAT_USERINTERFACE, MSG_DISABLEDS, S5, S5, Op::DisableSource},
    {DG_CONTROL, DAT_CALLBACK, MSG_REGISTER_CALLBACK, S4, S4, Op::RegisterCallback},
    {DG_CONTROL, DAT_CALLBACK2, MSG_REGISTER_CALLBACK, S4, S4, Op::RegisterCallback},
    {DG_IMAGE, DAT_IMAGEINFO, MSG_GET, S6, S7, Op::ImageInfoGet},
    {DG_IMAGE, DAT_IMAGELAYOUT, MSG_GET, S4, S6, Op::ImageLayoutGet},
    {DG_IMAGE, DAT_IMAGELAYOUT, MSG_GETDEFAULT, S4, S6, Op::ImageLayoutGetDefault},
    {DG_IMAGE, DAT_IMAGELAYOUT, MSG_SET, S4, S4, Op::ImageLayoutSet},
    {DG_IMAGE, DAT_IMAGELAYOUT, MSG_RESET, S4, S4, Op::ImageLayoutReset},
    {DG_IMAGE, DAT_IMAGENATIVEXFER, MSG_GET, S6, S6, Op::NativeTransfer},
    {DG_IMAGE, DAT_IMAGEMEMXFER, MSG_GET, S6, S7, Op::MemoryTransfer},
    {DG_IMAGE, DAT_IMAGEFILEXFER, MSG_GET, S6, S6, Op::FileTransfer},
};

}  // namespace

// Finds the rule by all three parts of the triplet and leaves the state aside, so a caller can
// tell an unknown triplet from a known one out of sequence. The pointer leads into the constant
// table: it stays valid while the program runs and is not to be freed.
const TripletRule *FindTriplet(TW_UINT32 group, TW_UINT16 dataType, TW_UINT16 message)
{
    // The first match wins, so a second row for the same triplet would have no effect; a wider
    // range of states belongs in the existing row.
    for (const TripletRule &rule : kTriplets)
        if (rule.group == group && rule.dataType == dataType && rule.message == message)
            return &rule;
    // Null means the triplet is not in the table, so the result must be checked before use.
    return nullptr;
}
