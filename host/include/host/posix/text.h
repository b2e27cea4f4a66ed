/*
 * Code page conversions, for hosts other than Windows: CP_ACP (the ANSI code
 * page, from the registry, 932 by default), 932 and CP_UTF8, through iconv;
 * wide characters are UTF-16 code units.
 */
#ifndef QUARTO_HOST_POSIX_TEXT_H
#define QUARTO_HOST_POSIX_TEXT_H

#include "host/posix/types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Code pages ---- */
#define CP_ACP 0u
#define CP_UTF8 65001u

/* Converts cbMultiByte bytes (-1: up to and including the NUL) of code page
 * CodePage to UTF-16. With cchWideChar 0 returns the units needed; otherwise
 * the units written, or 0 with ERROR_INSUFFICIENT_BUFFER when they do not fit,
 * ERROR_NO_UNICODE_TRANSLATION for invalid input, ERROR_INVALID_PARAMETER for
 * an unknown code page, ERROR_INVALID_FLAGS for flags other than 0. */
int MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCSTR lpMultiByteStr, int cbMultiByte,
                        LPWSTR lpWideCharStr, int cchWideChar);

/* The reverse conversion, with the same conventions. A character the code
 * page lacks fails with ERROR_NO_UNICODE_TRANSLATION: no default character is
 * ever substituted, so *lpUsedDefaultChar (if given) becomes FALSE.
 * lpDefaultChar and lpUsedDefaultChar must be null for CP_UTF8. */
int WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWSTR lpWideCharStr, int cchWideChar,
                        LPSTR lpMultiByteStr, int cbMultiByte, LPCSTR lpDefaultChar,
                        LPBOOL lpUsedDefaultChar);

#ifdef __cplusplus
}
#endif

#endif
