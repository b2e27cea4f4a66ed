// TW_FIX32, the standard's fixed-point number (Whole + Frac / 65536), and
// its place in a container's 32-bit item: Whole in the first two bytes, Frac
// in the next two.
#ifndef QUARTO_TWAIN_FIX32_H
#define QUARTO_TWAIN_FIX32_H

#include <cmath>
#include <cstdint>

#include "twain_types.h"

// value rounded to the nearest 1/65536, halves away from zero.
inline TW_FIX32 Fix32Of(double value)
{
    const int32_t scaled = static_cast<int32_t>(std::lround(value * 65536.0));
    TW_FIX32 fix;
    fix.Whole = static_cast<TW_INT16>(scaled >> 16);
    fix.Frac = static_cast<TW_UINT16>(scaled & 0xFFFF);
    return fix;
}

inline double ValueOf(TW_FIX32 fix)
{
    return fix.Whole + fix.Frac / 65536.0;
}

inline TW_UINT32 WordOf(TW_FIX32 fix)
{
    return static_cast<TW_UINT16>(fix.Whole) | static_cast<TW_UINT32>(fix.Frac) << 16;
}

inline TW_FIX32 Fix32OfWord(TW_UINT32 word)
{
    TW_FIX32 fix;
    fix.Whole = static_cast<TW_INT16>(word & 0xFFFF);
    fix.Frac = static_cast<TW_UINT16>(word >> 16);
    return fix;
}

inline bool SameFix32(TW_FIX32 a, TW_FIX32 b)
{
    return a.Whole == b.Whole && a.Frac == b.Frac;
}

#endif
