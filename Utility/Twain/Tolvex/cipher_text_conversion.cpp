// Text conversions between the host's ANSI code page (the names say SJIS:
// code page 932) and UTF-8, through UTF-16 held in a fixed local buffer.
#include "boundary_guard.h"
#include "Tolvex.h"
#include "host/win32.h"
#include "state_module.h"

namespace {

// UTF-16 units of the intermediate text, terminating zero included; fixed
// so that a conversion needs no heap.
constexpr int kWideUnits = 512;

// Converts the zero-terminated text source from code page fromCodePage to
// code page toCodePage into output (capacity outputSize bytes). Returns 1
// when the whole text and its terminating zero fit, else 0.
int32_t ConvertThroughUtf16(UINT fromCodePage, const char *source, UINT toCodePage, char *output,
                            int32_t outputSize)
{
    // A capacity of 0 would make WideCharToMultiByte report the size needed
    // instead of converting, which reads as success.
    if (source == nullptr || output == nullptr || outputSize <= 0) {
        return 0;
    }
    WCHAR wide[kWideUnits];
    if (MultiByteToWideChar(fromCodePage, 0, source, -1, wide, kWideUnits) == 0) {
        return 0;
    }
    if (WideCharToMultiByte(toCodePage, 0, wide, -1, output, outputSize, nullptr, nullptr) == 0) {
        return 0;
    }
    return 1;
}

}  // namespace

extern "C" int32_t TOLVEX_CALL SD_ConvertSJISToUTF8(const char *pSjis, char *pUtf, int32_t UtfSize)
{
    const auto body = [&]() -> int32_t {
        return ConvertThroughUtf16(CP_ACP, pSjis, CP_UTF8, pUtf, UtfSize);
    };
    return GuardBoundary(m_Log, kTolvexModuleName, __func__, 0, body);
}

extern "C" int32_t TOLVEX_CALL SD_ConvertUTF8ToSJIS(const char *pUtf, char *pSjis, int32_t SjisSize)
{
    const auto body = [&]() -> int32_t {
        return ConvertThroughUtf16(CP_UTF8, pUtf, CP_ACP, pSjis, SjisSize);
    };
    return GuardBoundary(m_Log, kTolvexModuleName, __func__, 0, body);
}
