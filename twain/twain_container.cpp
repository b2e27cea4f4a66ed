// Capability containers in the standard's byte layout, little-endian.
#include "twain_container.h"

#include <cstring>

namespace {

// The layout is packed: fields follow one another with no alignment padding, so a 32-bit field can
// start at offset 2. These sizes are therefore sums of field widths, and an enumeration's 2 + 4 +
// 4 + 4 gives 14.
constexpr TW_UINT32 kOneValueHeader = 2;      // ItemType
constexpr TW_UINT32 kEnumerationHeader = 14;  // ItemType, NumItems, CurrentIndex, DefaultIndex
// ItemType and five 32-bit fields: 2 + 5 * 4.
constexpr TW_UINT32 kRangeSize = 22;
constexpr TW_UINT32 kArrayHeader = 6;  // ItemType, NumItems
// An application's list longer than this is not a list it meant.
constexpr TW_UINT32 kLongestList = 65536;

// Writes byte by byte because the target may be unaligned. Bits above the low 16 are dropped,
// which lets PutItem pass a sign-extended word: 0xFFFFFFFF for -1 is stored as FF FF.
void Put16(uint8_t *at, TW_UINT32 value)
{
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}

void Put32(uint8_t *at, TW_UINT32 value)
{
    Put16(at, value & 0xFFFF);
    Put16(at + 2, value >> 16);
}

TW_UINT32 Get16(const uint8_t *at)
{
    return static_cast<TW_UINT32>(at[0]) | static_cast<TW_UINT32>(at[1]) << 8;
}

TW_UINT32 Get32(const uint8_t *at)
{
    // Get16 returns a 32-bit unsigned value, so shifting the high half by 16 loses no bits and
    // touches no sign bit.
    return Get16(at) | Get16(at + 2) << 16;
}

// The whole part goes first, then the fraction in 1/65536 steps: 8.5 is Whole 8 and Frac 32768,
// stored as 08 00 00 80.
void PutFix32(uint8_t *at, TW_FIX32 fix)
{
    Put16(at, static_cast<TW_UINT16>(fix.Whole));
    Put16(at + 2, fix.Frac);
}

TW_FIX32 GetFix32(const uint8_t *at)
{
    TW_FIX32 fix;
    // The cast restores the sign that Get16 does not carry: bytes FF FF become -1, not 65535.
    fix.Whole = static_cast<TW_INT16>(Get16(at));
    fix.Frac = static_cast<TW_UINT16>(Get16(at + 2));
    return fix;
}

// Writes item in its type's size at at (ItemSize bytes, or 4 for a word in a
// TW_ONEVALUE's Item).
void PutItem(uint8_t *at, TW_UINT16 itemType, const CapabilityItem &item)
{
    switch (ItemSize(itemType)) {
    case 1:
        at[0] = static_cast<uint8_t>(item.word);
        break;
    case 2:
        Put16(at, item.word);
        break;
    case 16:
        PutFix32(at, item.frame.Left);
        PutFix32(at + 4, item.frame.Top);
        PutFix32(at + 8, item.frame.Right);
        PutFix32(at + 12, item.frame.Bottom);
        break;
    default:
        Put32(at, item.word);
        break;
    }
}

// Inverse of PutItem, but it switches on the type rather than the size, since signed and unsigned
// items of one width widen differently. A frame fills item.frame and leaves word at 0; the other
// types do the reverse.
CapabilityItem GetItem(const uint8_t *at, TW_UINT16 itemType)
{
    CapabilityItem item;
    switch (itemType) {
    case TWTY_INT8:
        // Widening passes through int32_t to copy the sign upwards: byte FF becomes 0xFFFFFFFF,
        // where TWTY_UINT8 would give 255.
        item.word = static_cast<TW_UINT32>(static_cast<int32_t>(static_cast<int8_t>(at[0])));
        break;
    case TWTY_UINT8:
        item.word = at[0];
        break;
    case TWTY_INT16:
        item.word = static_cast<TW_UINT32>(static_cast<int32_t>(static_cast<int16_t>(Get16(at))));
        break;
    case TWTY_UINT16:
    case TWTY_BOOL:
        item.word = Get16(at);
        break;
    case TWTY_FRAME:
        item.frame.Left = GetFix32(at);
        item.frame.Top = GetFix32(at + 4);
        item.frame.Right = GetFix32(at + 8);
        item.frame.Bottom = GetFix32(at + 12);
        break;
    default:
        // Takes the 32-bit types, TW_FIX32 included: its whole part lands in the low half of the
        // word and its fraction in the high half, so 8.5 reads as 0x80000008.
        item.word = Get32(at);
        break;
    }
    return item;
}

// A zero-filled block of size bytes, locked; null when there is none.
uint8_t *AllocateLocked(SourceMemory &memory, TW_UINT32 size, TW_HANDLE *handle)
{
    *handle = memory.Allocate(size);
    if (*handle == nullptr)
        return nullptr;
    uint8_t *bytes = static_cast<uint8_t *>(memory.Lock(*handle));
    // A block that cannot be locked is given back here, so callers need only test the returned
    // pointer and have nothing to free. On success the block stays locked until the caller unlocks
    // it.
    if (bytes == nullptr) {
        memory.Free(*handle);
        *handle = nullptr;
    }
    return bytes;
}

}  // namespace

TW_UINT32 ItemSize(TW_UINT16 itemType)
{
    switch (itemType) {
    case TWTY_INT8:
    case TWTY_UINT8:
        return 1;
    case TWTY_INT16:
    case TWTY_UINT16:
    case TWTY_BOOL:
        return 2;
    case TWTY_INT32:
    case TWTY_UINT32:
    case TWTY_FIX32:
        return 4;
    case TWTY_FRAME:
        return 16;
    default:
        return 0;
    }
}

TW_HANDLE BuildOneValue(SourceMemory &memory, TW_UINT16 itemType, const CapabilityItem &item)
{
    // Item is 4 bytes; a frame takes its place and more.
    const TW_UINT32 itemBytes = itemType == TWTY_FRAME ? 16 : 4;
    TW_HANDLE handle = nullptr;
    uint8_t *bytes = AllocateLocked(memory, kOneValueHeader + itemBytes, &handle);
    if (bytes == nullptr)
        return nullptr;
    Put16(bytes, itemType);
    // Narrower types are written as the full word instead, so that all four bytes of Item are
    // defined: a TWTY_INT16 of -1 fills them with FF.
    if (itemType == TWTY_FRAME || ItemSize(itemType) == 4)
        PutItem(bytes + kOneValueHeader, itemType, item);
    else
        Put32(bytes + kOneValueHeader, item.word);
    memory.Unlock(handle);
    return handle;
}

TW_HANDLE BuildEnumeration(SourceMemory &memory, TW_UINT16 itemType,
                           const std::vector<CapabilityItem> &items, TW_UINT32 currentIndex,
                           TW_UINT32 defaultIndex)
{
    const TW_UINT32 size = ItemSize(itemType);
    const TW_UINT32 count = static_cast<TW_UINT32>(items.size());
    TW_HANDLE handle = nullptr;
    // Three TWTY_UINT16 items take 14 + 3 * 2 = 20 bytes, the last one at offset 18.
    uint8_t *bytes = AllocateLocked(memory, kEnumerationHeader + size * count, &handle);
    if (bytes == nullptr)
        return nullptr;
    Put16(bytes, itemType);
    Put32(bytes + 2, count);
    Put32(bytes + 6, currentIndex);
    Put32(bytes + 10, defaultIndex);
    for (TW_UINT32 i = 0; i < count; ++i)
        PutItem(bytes + kEnumerationHeader + i * size, itemType, items[i]);
    // The lock is released before the handle is passed on; the block itself stays allocated for
    // whoever receives the handle.
    memory.Unlock(handle);
    return handle;
}

TW_HANDLE BuildRange(SourceMemory &memory, TW_UINT16 itemType, TW_UINT32 minValue,
                     TW_UINT32 maxValue, TW_UINT32 step, TW_UINT32 defaultValue,
                     TW_UINT32 currentValue)
{
    TW_HANDLE handle = nullptr;
    uint8_t *bytes = AllocateLocked(memory, kRangeSize, &handle);
    if (bytes == nullptr)
        return nullptr;
    Put16(bytes, itemType);
    Put32(bytes + 2, minValue);
    Put32(bytes + 6, maxValue);
    Put32(bytes + 10, step);
    // The default precedes the current value here, the opposite of an enumeration's index order.
    // Both are full 32-bit words even when itemType is narrower.
    Put32(bytes + 14, defaultValue);
    Put32(bytes + 18, currentValue);
    memory.Unlock(handle);
    return handle;
}

TW_HANDLE BuildArray(SourceMemory &memory, TW_UINT16 itemType,
                     const std::vector<CapabilityItem> &items)
{
    const TW_UINT32 size = ItemSize(itemType);
    const TW_UINT32 count = static_cast<TW_UINT32>(items.size());
    TW_HANDLE handle = nullptr;
    uint8_t *bytes = AllocateLocked(memory, kArrayHeader + size * count, &handle);
    if (bytes == nullptr)
        return nullptr;
    Put16(bytes, itemType);
    Put32(bytes + 2, count);
    for (TW_UINT32 i = 0; i < count; ++i)
        PutItem(bytes + kArrayHeader + i * size, itemType, items[i]);
    memory.Unlock(handle);
    return handle;
}

// Writes *item only on success; after a refusal the caller's value is as it was.
TW_UINT16 ReadSetValue(SourceMemory &memory, const TW_CAPABILITY &capability, TW_UINT16 itemType,
                       bool enumerationAllowed, CapabilityItem *item)
{
    if (capability.hContainer == nullptr)
        return TWCC_BADVALUE;
    const bool oneValue = capability.ConType == TWON_ONEVALUE;
    const bool enumeration = enumerationAllowed && capability.ConType == TWON_ENUMERATION;
    if (!oneValue && !enumeration)
        return TWCC_BADVALUE;
    const uint8_t *bytes = static_cast<const uint8_t *>(memory.Lock(capability.hContainer));
    if (bytes == nullptr)
        return TWCC_BADVALUE;
    // From here on the block is locked, so failures are recorded in condition instead of returning
    // early, and the Unlock at the end is reached either way.
    TW_UINT16 condition = TWCC_SUCCESS;
    // The match is exact, with no conversion between types: TWTY_INT16 is refused where
    // TWTY_UINT16 is expected, even for a value that fits both.
    if (Get16(bytes) != itemType) {
        condition = TWCC_BADVALUE;
    } else if (oneValue) {
        *item = GetItem(bytes + kOneValueHeader, itemType);
    } else {
        const TW_UINT32 count = Get32(bytes + 2);
        const TW_UINT32 current = Get32(bytes + 6);
        // The index counts from 0, so with 3 items 2 is the highest accepted. Bounding count as
        // well keeps the offset below from wrapping: for frames it is at most 14 + 65535 * 16.
        if (count == 0 || count > kLongestList || current >= count)
            condition = TWCC_BADVALUE;
        else
            *item = GetItem(bytes + kEnumerationHeader + current * ItemSize(itemType), itemType);
    }
    memory.Unlock(capability.hContainer);
    return condition;
}
