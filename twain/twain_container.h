// Capability containers: built in the source manager's memory for the
// application to read and free, and read from the application's memory for
// MSG_SET. Items are held as the 32-bit word a TW_ONEVALUE carries (the
// 16-bit types in its low half, signed ones sign-extended; TW_FIX32 as
// WordOf) or, for TWTY_FRAME, as a frame.
#ifndef QUARTO_TWAIN_CONTAINER_H
#define QUARTO_TWAIN_CONTAINER_H

#include <vector>

#include "twain_memory.h"
#include "twain_types.h"

struct CapabilityItem {
    TW_UINT32 word = 0;
    TW_FRAME frame = {};
};

inline CapabilityItem ItemOfWord(TW_UINT32 word)
{
    CapabilityItem item;
    item.word = word;
    return item;
}

inline CapabilityItem ItemOfFrame(const TW_FRAME &frame)
{
    CapabilityItem item;
    item.frame = frame;
    return item;
}

// The bytes one item of itemType takes in an enumeration or array; 0 for a
// type the data source does not use.
TW_UINT32 ItemSize(TW_UINT16 itemType);

// Each builder returns the container's handle, null when the memory ran out.
// A TW_ONEVALUE of a frame carries the 16-byte frame in place of Item.
TW_HANDLE BuildOneValue(SourceMemory &memory, TW_UINT16 itemType, const CapabilityItem &item);
TW_HANDLE BuildEnumeration(SourceMemory &memory, TW_UINT16 itemType,
                           const std::vector<CapabilityItem> &items, TW_UINT32 currentIndex,
                           TW_UINT32 defaultIndex);
// A range's values are words (TW_RANGE holds no frames).
TW_HANDLE BuildRange(SourceMemory &memory, TW_UINT16 itemType, TW_UINT32 minValue,
                     TW_UINT32 maxValue, TW_UINT32 step, TW_UINT32 defaultValue,
                     TW_UINT32 currentValue);
TW_HANDLE BuildArray(SourceMemory &memory, TW_UINT16 itemType,
                     const std::vector<CapabilityItem> &items);

// The value an application's MSG_SET carries: a TW_ONEVALUE's item, or the
// current item of a TW_ENUMERATION when enumerationAllowed. The item type
// must be itemType. TWCC_SUCCESS, or TWCC_BADVALUE for another container,
// another type, a null handle or an index outside the list.
TW_UINT16 ReadSetValue(SourceMemory &memory, const TW_CAPABILITY &capability, TW_UINT16 itemType,
                       bool enumerationAllowed, CapabilityItem *item);

#endif
