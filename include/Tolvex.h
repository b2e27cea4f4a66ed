/*
 * Tolvex: the scanner device library.
 *
 * Connects to one networked multifunction device at a time, logs in, sets scan
 * parameters, moves image data and works with documents stored on the device.
 * All state is process-wide; callers issue one call at a time.
 *
 * Results: S_OK (0) done, S_FALSE (1) the device refused or does not support
 * the request, E_FAIL (0x80004005) a failed or malformed exchange,
 * E_INVALIDARG (0x80070057) a request the library cannot encode, negative
 * values passed through from the transport, and 2: the transfer was cancelled
 * (handed up unchanged by every operation).
 *
 * Every function is exported under its undecorated name, with the standard
 * calling convention on 32-bit Windows. Records are little-endian and packed
 * exactly as laid out below; they are part of the binary interface.
 *
 * This header is plain C.
 */
#ifndef TOLVEX_H
#define TOLVEX_H

#include <stddef.h>
#include <stdint.h>

#if defined(_WIN32)
#define TOLVEX_CALL __stdcall
#define TOLVEX_API
#else
#define TOLVEX_CALL
#define TOLVEX_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
#define TOLVEX_STATIC_ASSERT(condition, message) static_assert(condition, message)
extern "C" {
#else
#define TOLVEX_STATIC_ASSERT(condition, message) _Static_assert(condition, message)
#endif

#pragma pack(push, 1)

/* Device information, 130 bytes, uploaded from the device. The device's name
 * comes first as NUL-terminated text; the rest is the device's own. */
typedef struct _DEVINFO {
    char szInfo[130];
} _DEVINFO;

/* Device capabilities, 30 bytes: fifteen signed 16-bit fields. */
typedef struct DEVICECAPABILITY {
    int16_t sReserved;            /* not interpreted */
    int16_t sMaxXResolution;      /* dots per inch */
    int16_t sMinXResolution;
    int16_t sMaxYResolution;
    int16_t sMinYResolution;
    int16_t sADFSupport;          /* nonzero: the device has a document feeder */
    int16_t sDuplexSupport;       /* above 0: two-sided scanning */
    int16_t sColorType;           /* bit set of pixel classes 0 to 2 */
    int16_t sMaxLDA;              /* low density adjustment range */
    int16_t sMinLDA;
    int16_t sStepLDA;
    int16_t sStepLDADenominator;
    int16_t sScanModeCaps;        /* bit set of scan modes 0 to 8 */
    int16_t sCompressionCaps;     /* bit set of compression modes */
    int16_t sPaperSizeTypeCaps;
} DEVICECAPABILITY;

/* The caller's scan parameter record, 60 bytes, passed by value. The library
 * reads only the named fields; the reserved bytes are the caller's. */
typedef struct _SCANPARAM_1 {
    int16_t sScanType;            /* passed to the device unchanged */
    uint8_t Reserved1[2];
    int32_t lDuplex;              /* exactly 1 means duplex */
    uint8_t Reserved2[4];
    int16_t sLDA;                 /* low density adjustment */
    uint8_t Reserved3[4];
    int16_t sCompressionMode;
    int16_t sFeedDirection;
    int16_t sScanMode;
    int32_t lPixelType;           /* pixel class and bit depth */
    int32_t lXResolution;         /* dots per inch */
    int32_t lYResolution;
    uint8_t Reserved4[4];
    uint16_t wPaperSizeCode;
    uint8_t Reserved5[6];
    int16_t sBinding;
    uint8_t Reserved6[2];
    int32_t lADFMode;             /* not read */
    uint8_t Reserved7[4];
} _SCANPARAM_1;

/* Scan settings as one binary record for interface version 2 devices,
 * 24 bytes of signed 16-bit fields. */
typedef struct SCANPARAMETERS {
    int16_t sXResolution;
    int16_t sYResolution;
    int16_t sPixelClass;
    int16_t sBitDepth;
    int16_t sCompressionMode;
    int16_t sDuplex;
    int16_t sLDA;
    int16_t sFeedDirection;
    int16_t sBinding;
    int16_t sScanType;
    int16_t sScanMode;
    int16_t sPaperSizeCode;
} SCANPARAMETERS;

/* Image information of the current scan, 8 bytes. */
typedef struct SCANIMAGEINFO {
    int16_t sPixelsPerLine;
    int16_t sBytesPerLine;
    int16_t sLines;
    int16_t sRotateAngle;         /* as the device reports it */
} SCANIMAGEINFO;

/* Which stored document, pages and file format the device is to send,
 * 10 bytes. */
typedef struct SCANDOCDATA {
    int32_t lDocumentNumber;
    uint16_t wStartPage;
    uint16_t wEndPage;
    uint16_t wFileFormat;
} SCANDOCDATA;

/* The device's login requirements. */
typedef struct _LOGINTYPE {
    uint16_t wUserLoginType;      /* 0 none, 1 a user login is required */
    uint16_t wAccountLoginType;   /* 0 none, 1 or 2 an account login is required */
    int32_t lPublicUser;          /* 1 when the device offers a public user */
} _LOGINTYPE;

/* One box on the device's disk, 282 bytes, as the device uploads it. */
typedef struct HDDTWAINBOXINFOEX {
    uint32_t dwBoxNumber;
    uint8_t Reserved1[255];       /* the device's own */
    uint8_t byBoxType;
    uint8_t Reserved2[22];        /* the device's own */
} HDDTWAINBOXINFOEX;

/* One active job, 599 bytes, as the device sends it. */
typedef struct ACTIVEJOBINFO {
    int32_t lJobID;
    uint8_t Reserved1[550];       /* the device's own */
    uint16_t wPageNumber;
    uint8_t Reserved2[43];        /* the device's own */
} ACTIVEJOBINFO;

#pragma pack(pop)

TOLVEX_STATIC_ASSERT(sizeof(_DEVINFO) == 130, "_DEVINFO is 130 bytes");
TOLVEX_STATIC_ASSERT(sizeof(DEVICECAPABILITY) == 30, "DEVICECAPABILITY is 30 bytes");
TOLVEX_STATIC_ASSERT(offsetof(DEVICECAPABILITY, sColorType) == 14, "DEVICECAPABILITY layout");
TOLVEX_STATIC_ASSERT(offsetof(DEVICECAPABILITY, sPaperSizeTypeCaps) == 28, "DEVICECAPABILITY layout");
TOLVEX_STATIC_ASSERT(sizeof(_SCANPARAM_1) == 60, "_SCANPARAM_1 is 60 bytes");
TOLVEX_STATIC_ASSERT(offsetof(_SCANPARAM_1, lDuplex) == 4, "_SCANPARAM_1 layout");
TOLVEX_STATIC_ASSERT(offsetof(_SCANPARAM_1, sLDA) == 12, "_SCANPARAM_1 layout");
TOLVEX_STATIC_ASSERT(offsetof(_SCANPARAM_1, sCompressionMode) == 18, "_SCANPARAM_1 layout");
TOLVEX_STATIC_ASSERT(offsetof(_SCANPARAM_1, sFeedDirection) == 20, "_SCANPARAM_1 layout");
TOLVEX_STATIC_ASSERT(offsetof(_SCANPARAM_1, sScanMode) == 22, "_SCANPARAM_1 layout");
TOLVEX_STATIC_ASSERT(offsetof(_SCANPARAM_1, lPixelType) == 24, "_SCANPARAM_1 layout");
TOLVEX_STATIC_ASSERT(offsetof(_SCANPARAM_1, lXResolution) == 28, "_SCANPARAM_1 layout");
TOLVEX_STATIC_ASSERT(offsetof(_SCANPARAM_1, lYResolution) == 32, "_SCANPARAM_1 layout");
TOLVEX_STATIC_ASSERT(offsetof(_SCANPARAM_1, wPaperSizeCode) == 40, "_SCANPARAM_1 layout");
TOLVEX_STATIC_ASSERT(offsetof(_SCANPARAM_1, sBinding) == 48, "_SCANPARAM_1 layout");
TOLVEX_STATIC_ASSERT(offsetof(_SCANPARAM_1, lADFMode) == 52, "_SCANPARAM_1 layout");
TOLVEX_STATIC_ASSERT(sizeof(SCANPARAMETERS) == 24, "SCANPARAMETERS is 24 bytes");
TOLVEX_STATIC_ASSERT(offsetof(SCANPARAMETERS, sPaperSizeCode) == 22, "SCANPARAMETERS layout");
TOLVEX_STATIC_ASSERT(sizeof(SCANIMAGEINFO) == 8, "SCANIMAGEINFO is 8 bytes");
TOLVEX_STATIC_ASSERT(sizeof(SCANDOCDATA) == 10, "SCANDOCDATA is 10 bytes");
TOLVEX_STATIC_ASSERT(offsetof(SCANDOCDATA, wFileFormat) == 8, "SCANDOCDATA layout");
TOLVEX_STATIC_ASSERT(sizeof(_LOGINTYPE) == 8, "_LOGINTYPE is 8 bytes");
TOLVEX_STATIC_ASSERT(sizeof(HDDTWAINBOXINFOEX) == 282, "HDDTWAINBOXINFOEX is 282 bytes");
TOLVEX_STATIC_ASSERT(offsetof(HDDTWAINBOXINFOEX, byBoxType) == 259, "HDDTWAINBOXINFOEX layout");
TOLVEX_STATIC_ASSERT(sizeof(ACTIVEJOBINFO) == 599, "ACTIVEJOBINFO is 599 bytes");
TOLVEX_STATIC_ASSERT(offsetof(ACTIVEJOBINFO, wPageNumber) == 554, "ACTIVEJOBINFO layout");

/* ---- Raw reads ---- */

/* Reads the device's next reply or the next piece of image or upload data into
 * lpBuffer. On entry *lpdwNumberOfBytes is the capacity of lpBuffer; on a
 * result of 0 it holds the bytes delivered (never above the capacity); 0 bytes
 * after a page's image data end the page. lpOverlapped must be null.
 * Blocks: while the transport has nothing yet, waits 1000 ms and asks again,
 * for as long as the transport answers "nothing yet" (the transport bounds a
 * stalled device with its own time-out). Returns the transport's first other
 * result: 0 data, 2 cancelled, negative a transport failure. */
TOLVEX_API int32_t TOLVEX_CALL SD_Read(void *lpBuffer, uint32_t *lpdwNumberOfBytes,
                                       void *lpOverlapped);

/* Waits for the header of the device's next frame and reports in *lpdwRcvSize
 * the size of the data it announces, without consuming the data.
 * dwRequestSize is the size the caller expects. Waits and retries as SD_Read
 * does and returns the transport's result unchanged. */
TOLVEX_API int32_t TOLVEX_CALL SD_Read2(uint32_t dwRequestSize, uint32_t *lpdwRcvSize);

/* ---- Ciphers and text conversion ---- */

/* Enciphers the first datalength bytes of data in place with DES under the
 * device key of target device code targetDeviceID (0: the library's own code,
 * which chooses the default key). On entry *pBufsize is the capacity of data;
 * give datalength + 8. On success *pBufsize receives the enciphered length
 * (datalength rounded up to the next multiple of 8, one block more when it is
 * one already). Returns the cipher library's result unchanged: 0 on success,
 * negative when an argument is null or negative or the capacity too small
 * (data and *pBufsize then unchanged). Does not block; no state is kept. */
TOLVEX_API int32_t TOLVEX_CALL SD_DesEncryptDev(uint32_t targetDeviceID, uint8_t *data,
                                                int32_t datalength, int32_t *pBufsize);

/* Converts the zero-terminated text pSjis from the host's ANSI code page
 * (Shift-JIS, code page 932, where the host has none of its own) to UTF-8 in
 * pUtf, whose capacity is UtfSize bytes. Returns 1 when the whole text and its
 * terminating zero were written; 0 when pSjis or pUtf is null, the text needs
 * more than 512 UTF-16 units with its zero (more than 511 characters of the
 * basic plane), the output does not fit UtfSize bytes, or the text does not
 * convert. After 0 the content of pUtf is undefined. */
TOLVEX_API int32_t TOLVEX_CALL SD_ConvertSJISToUTF8(const char *pSjis, char *pUtf,
                                                    int32_t UtfSize);

/* The reverse: the zero-terminated UTF-8 text pUtf to the ANSI code page in
 * pSjis of SjisSize bytes, with the same results and limits. */
TOLVEX_API int32_t TOLVEX_CALL SD_ConvertUTF8ToSJIS(const char *pUtf, char *pSjis,
                                                    int32_t SjisSize);

#ifdef __cplusplus
}
#endif

#endif
