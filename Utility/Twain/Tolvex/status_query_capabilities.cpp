// Queries answered from the capability record read at connect; none of them
// talks to the device.
#include <cctype>
#include <cstring>
#include <string>

#include "boundary_guard.h"
#include "Tolvex.h"
#include "state_module.h"

namespace {

// SD_GetSupportValue's smallest accepted capacity, whatever the field.
constexpr int32_t kMinSupportCapacity = 16;

// Describes one capability field that can be asked for by word. The pointer to member selects the
// bit field inside the capability record, which lets a single loop in SD_GetSupportValue serve
// every entry.
struct SupportField {
    const char *word;  // looked for in the lower-cased request
    int16_t DEVICECAPABILITY::*bits;
    uint32_t bitCount;
    // bitCount must stay within this array's 9 entries. In a shorter list the remaining entries
    // are zero and are not read.
    int16_t values[9];  // the value of each bit, from bit 0
};

// Searched in this order: the first word found chooses the field.
const SupportField kSupportFields[] = {
    {"color", &DEVICECAPABILITY::sColorType, 3, {0, 1, 2}},
    {"scan", &DEVICECAPABILITY::sScanModeCaps, 9, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
    {"compression", &DEVICECAPABILITY::sCompressionCaps, 4, {0, 129, 130, 131}},
};

// Looks for the words anywhere in the request, ignoring case: "ScanMode" finds "scan", and "color
// scan" finds "color" because that entry comes first in the table. Gives null when no word occurs.
const SupportField *FindSupportField(const char *specifiedStr)
{
    std::string request(specifiedStr);
    // The cast to unsigned char is needed because std::tolower is undefined for negative values
    // other than EOF, which a plain char can hold for non-ASCII text.
    for (char &c : request)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const SupportField &field : kSupportFields) {
        if (request.find(field.word) != std::string::npos)
            return &field;
    }
    return nullptr;
}

// Each pointer may be null on its own, so a caller can ask for just one end of a range.
void StoreRange(int16_t *low, int16_t lowValue, int16_t *high, int16_t highValue)
{
    if (low != nullptr)
        *low = lowValue;
    if (high != nullptr)
        *high = highValue;
}

}  // namespace

extern "C" int32_t TOLVEX_CALL SD_GetSupportValue(const char *specifiedStr, int16_t *support,
                                                  int32_t *size)
{
    const auto body = [&]() -> int32_t {
        if (specifiedStr == nullptr || support == nullptr || size == nullptr ||
            *size < kMinSupportCapacity)
            return 0;
        const SupportField *field = FindSupportField(specifiedStr);
        if (field == nullptr) {
            *size = 0;
            return 0;
        }
        const auto bits = static_cast<uint16_t>(m_DeviceCapability.*(field->bits));
        int32_t written = 0;
        for (uint32_t bit = 0; bit < field->bitCount; ++bit) {
            if ((bits >> bit) & 1u)
                support[written++] = field->values[bit];
        }
        *size = written;
        return 1;
    };
    return GuardBoundary(m_Log, kTolvexModuleName, __func__, 0, body);
}

extern "C" int32_t TOLVEX_CALL SD_GetXResolutionRange(int16_t *minRes, int16_t *maxRes)
{
    const auto body = [&]() -> int32_t {
        StoreRange(minRes, m_DeviceCapability.sMinXResolution, maxRes,
                   m_DeviceCapability.sMaxXResolution);
        return 1;
    };
    return GuardBoundary(m_Log, kTolvexModuleName, __func__, 0, body);
}

extern "C" int32_t TOLVEX_CALL SD_GetYResolutionRange(int16_t *minRes, int16_t *maxRes)
{
    const auto body = [&]() -> int32_t {
        StoreRange(minRes, m_DeviceCapability.sMinYResolution, maxRes,
                   m_DeviceCapability.sMaxYResolution);
        return 1;
    };
    return GuardBoundary(m_Log, kTolvexModuleName, __func__, 0, body);
}

extern "C" int32_t TOLVEX_CALL SD_GetLDARange(int16_t *minLDA, int16_t *maxLDA)
{
    const auto body = [&]() -> int32_t {
        StoreRange(minLDA, m_DeviceCapability.sMinLDA, maxLDA, m_DeviceCapability.sMaxLDA);
        return 1;
    };
    return GuardBoundary(m_Log, kTolvexModuleName, __func__, 0, body);
}

extern "C" int16_t TOLVEX_CALL SD_GetPaperSizeType(void)
{
    const auto body = [&]() -> int16_t { return m_DeviceCapability.sPaperSizeTypeCaps; };
    return GuardBoundary(m_Log, kTolvexModuleName, __func__, int16_t{0}, body);
}

extern "C" int32_t TOLVEX_CALL SD_IsDuplexSupported(void)
{
    const auto body = [&]() -> int32_t { return m_DeviceCapability.sDuplexSupport > 0 ? 1 : 0; };
    return GuardBoundary(m_Log, kTolvexModuleName, __func__, 0, body);
}

extern "C" int32_t TOLVEX_CALL SD_EnableADF(void)
{
    const auto body = [&]() -> int32_t { return m_DeviceCapability.sADFSupport != 0 ? 1 : 0; };
    return GuardBoundary(m_Log, kTolvexModuleName, __func__, 0, body);
}
