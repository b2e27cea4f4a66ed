// SD_GetTargetDeviceCode: the kind of the connected device, from the
// configuration file's "SUPPORTED_DEVICE" values.
#include <cstring>

#include "Tolvex.h"
#include "boundary_guard.h"
#include "state_module.h"
#include "utility_records.h"

namespace {

constexpr char kSupportedDeviceKey[] = "SUPPORTED_DEVICE";
// The value's character that holds the code, counting from 0.
constexpr size_t kCodePosition = 28;

int32_t TargetDeviceCode()
{
    DDF_DATA2 record;
    std::memset(&record, 0, sizeof record);
    if (CUtility::GetDDFData2(kSupportedDeviceKey, m_ConfFileName, &record) != 0)
        return 0;
    // The device's name: the text at the start of its record, bounded by the
    // record (a name without its NUL is longer than any value and matches none).
    const char *name = m_DeviceInfo.szInfo;
    const size_t nameLength = strnlen(name, sizeof m_DeviceInfo.szInfo);
    for (int32_t i = 0; i < record.count; ++i) {
        const char *value = record.values[i];
        if (std::strncmp(value, name, nameLength) != 0)
            continue;
        // A value too short to hold the code gives none.
        if (strnlen(value, kDDFValueSize) <= kCodePosition)
            return 0;
        return static_cast<int32_t>(static_cast<signed char>(value[kCodePosition])) - '0';
    }
    return 0;
}

}  // namespace

extern "C" int32_t TOLVEX_CALL SD_GetTargetDeviceCode(void)
{
    const auto body = [] { return TargetDeviceCode(); };
    return GuardBoundary(m_Log, kTolvexModuleName, __func__, int32_t{0}, body);
}
