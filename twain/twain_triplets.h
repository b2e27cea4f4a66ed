// The triplets (data group, data argument type, message) the data source
// answers, each with the states it is answered in. A triplet not in the
// table is refused with TWCC_BADPROTOCOL; one in the table outside its
// states with TWCC_SEQERROR.
#ifndef QUARTO_TWAIN_TRIPLETS_H
#define QUARTO_TWAIN_TRIPLETS_H

#include "twain_state.h"
#include "twain_types.h"

enum class TripletOperation {
    CapabilityMessage,  // DAT_CAPABILITY with any of its messages but MSG_RESETALL
    CapabilityResetAll,
    EntryPointSet,
    ProcessEvent,
    IdentityGet,
    OpenSource,
    CloseSource,
    PendingGet,
    PendingEndTransfer,
    PendingReset,
    PendingStopFeeder,
    SetupFileGet,
    SetupFileGetDefault,
    SetupFileSet,
    SetupFileReset,
    SetupMemoryGet,
    StatusGet,
    EnableSource,
    DisableSource,
    RegisterCallback,
    ImageInfoGet,
    ImageLayoutGet,
    ImageLayoutGetDefault,
    ImageLayoutSet,
    ImageLayoutReset,
    NativeTransfer,
    MemoryTransfer,
    FileTransfer,
};

struct TripletRule {
    TW_UINT32 group;
    TW_UINT16 dataType;
    TW_UINT16 message;
    SourceState lowest, highest;
    TripletOperation operation;
};

// The rule for the triplet; null when the data source does not know it.
const TripletRule *FindTriplet(TW_UINT32 group, TW_UINT16 dataType, TW_UINT16 message);

#endif
