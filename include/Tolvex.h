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
 * values passed through from the transport, and TOLVEX_CANCELLED (2): the
 * transfer was cancelled (handed up unchanged by every operation). Each has
 * a name of its own in tolvex_codes.h (TOLVEX_S_OK, TOLVEX_S_FALSE,
 * TOLVEX_E_FAIL, TOLVEX_E_INVALIDARG), with the HRESULT's value, so that a
 * caller needs no platform header for them.
 *
 * A refused request writes a device error number into the caller's error
 * variable (pError): one of the operation's passed-on numbers, else
 * TOLVEX_ERR_NOT_PASSED_ON (10007). tolvex_codes.h names every number
 * (TOLVEX_ERR_*) with its value and meaning.
 *
 * An internal failure (memory running out, above all) never reaches the
 * caller as an exception: the function stops and returns its failure result,
 * and the log gets one line "EXCEPTION(...)". That result is E_FAIL for the
 * functions that return an HRESULT; 0 for SD_ConnectDevice, the text
 * conversions, SD_GetSupportValue, the range, capability and recorded-value
 * calls (SD_GetXResolutionRange to SD_EnableADF, SD_GetPixelsPerLine to
 * SD_GetScanStarted); WL_E_IO (-12) for the calls that return the
 * transport's result (SD_DisconnectDevice, SD_Read, SD_Read2, SD_DoReset,
 * SD_GetScanData); QZ_ERROR_INTERNAL (-4) for SD_DesEncryptDev. A function
 * without a result just returns.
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

#include "tolvex_codes.h"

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
    int16_t sReserved;       /* not interpreted */
    int16_t sMaxXResolution; /* dots per inch */
    int16_t sMinXResolution;
    int16_t sMaxYResolution;
    int16_t sMinYResolution;
    int16_t sADFSupport;    /* nonzero: the device has a document feeder */
    int16_t sDuplexSupport; /* above 0: two-sided scanning */
    int16_t sColorType;     /* bit set of pixel classes 0 to 2 */
    int16_t sMaxLDA;        /* low density adjustment range */
    int16_t sMinLDA;
    int16_t sStepLDA;
    int16_t sStepLDADenominator;
    int16_t sScanModeCaps;    /* bit set of scan modes 0 to 8 */
    int16_t sCompressionCaps; /* bit set of compression modes */
    int16_t sPaperSizeTypeCaps;
} DEVICECAPABILITY;

/* The caller's scan parameter record, 60 bytes, passed by value. The library
 * reads only the named fields; the reserved bytes are the caller's. */
typedef struct _SCANPARAM_1 {
    int16_t sScanType; /* passed to the device unchanged */
    uint8_t Reserved1[2];
    int32_t lDuplex; /* exactly 1 means duplex */
    uint8_t Reserved2[4];
    int16_t sLDA; /* low density adjustment */
    uint8_t Reserved3[4];
    int16_t sCompressionMode;
    int16_t sFeedDirection;
    int16_t sScanMode;
    int32_t lPixelType;   /* pixel class and bit depth */
    int32_t lXResolution; /* dots per inch */
    int32_t lYResolution;
    uint8_t Reserved4[4];
    uint16_t wPaperSizeCode;
    uint8_t Reserved5[6];
    int16_t sBinding;
    uint8_t Reserved6[2];
    int32_t lADFMode; /* not read */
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
    int16_t sRotateAngle; /* as the device reports it */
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
    uint16_t wUserLoginType;    /* 0 none, 1 a user login is required */
    uint16_t wAccountLoginType; /* 0 none, 1 or 2 an account login is required */
    int32_t lPublicUser;        /* 1 when the device offers a public user */
} _LOGINTYPE;

/* One box on the device's disk, 282 bytes, as the device uploads it. */
typedef struct HDDTWAINBOXINFOEX {
    uint32_t dwBoxNumber;
    uint8_t Reserved1[255]; /* the device's own */
    uint8_t byBoxType;
    uint8_t Reserved2[22]; /* the device's own */
} HDDTWAINBOXINFOEX;

/* One active job, 599 bytes, as the device sends it. */
typedef struct ACTIVEJOBINFO {
    int32_t lJobID;
    uint8_t Reserved1[550]; /* the device's own */
    uint16_t wPageNumber;
    uint8_t Reserved2[43]; /* the device's own */
} ACTIVEJOBINFO;

#pragma pack(pop)

TOLVEX_STATIC_ASSERT(sizeof(_DEVINFO) == 130, "_DEVINFO is 130 bytes");
TOLVEX_STATIC_ASSERT(sizeof(DEVICECAPABILITY) == 30, "DEVICECAPABILITY is 30 bytes");
TOLVEX_STATIC_ASSERT(offsetof(DEVICECAPABILITY, sColorType) == 14, "DEVICECAPABILITY layout");
TOLVEX_STATIC_ASSERT(offsetof(DEVICECAPABILITY, sPaperSizeTypeCaps) == 28,
                     "DEVICECAPABILITY layout");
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

/* ---- Connection and device information ---- */
/* See examples/scan_page.c and examples/list_documents.c. */

/* Chooses SSL (useSSL nonzero) or plain TCP for the next SD_ConnectDevice;
 * a connection already open keeps its kind. */
TOLVEX_API void TOLVEX_CALL SD_SetUsingSSL(int32_t useSSL);

/* Connects to the device at m_strIPAddress (an IPv4 or IPv6 address or a
 * host name, without port) on port 59158, or 59159 with SSL, and logs in.
 * Steps: open the link, wait 1000 ms, read the TCP socket interface version,
 * the device information record (upload kind TOLVEX_UPLOAD_DEVICE_INFO2) and the capability record,
 * then the logins the device asks for, with the user name and password and
 * the account name and password (texts in the host's ANSI code page; any may
 * be null or empty; passwords at most 8 bytes). Returns 1 when connected and
 * logged in; 0 otherwise, after closing the link again (the user logout goes
 * first) when it had opened.
 * *dwError (dwError may be null) receives what the transport's open reports:
 * 0 when the link opened, else the magnitude of its WL_E_* failure (see
 * wirelink.h); after a refused information record, the device's status TOLVEX_ERR_REFUSED (2) or
 * TOLVEX_ERR_NOT_PASSED_ON. An address that does not fit 1024 bytes with its port suffix opens
 * nothing and gives 2 (WL_E_BAD_ADDRESS), as a port text that does not parse.
 * Blocks for the connect (bounded by the transport's time-out), the 1000 ms
 * wait and each exchange. The records read stay until the next connect. */
TOLVEX_API int32_t TOLVEX_CALL SD_ConnectDevice(const char *m_strIPAddress, const char *m_UserName,
                                                const char *m_UserPassword,
                                                const char *m_AccountName,
                                                const char *m_AccountPassword, uint32_t *dwError);

/* Sends the user logout (its outcome dropped) and closes the link. Returns
 * the transport's close result: 0, or WL_E_NOT_OPEN (-1) when no link was
 * open. */
TOLVEX_API int32_t TOLVEX_CALL SD_DisconnectDevice(void);

/* Reads the device's TCP socket interface version into *major and *minor.
 * Returns the minor inquiry's result (S_OK, or S_FALSE when the device has no
 * minor version, which is then 0) unless an inquiry failed with a negative
 * result: E_FAIL, that value 0. TOLVEX_CANCELLED is handed up at once. E_INVALIDARG for a
 * null pointer, nothing sent. Blocks for two exchanges. */
TOLVEX_API int32_t TOLVEX_CALL SD_GetTcpSocketIFVersion(int32_t *major, int32_t *minor);

/* Uploads the device information record (kind TOLVEX_UPLOAD_DEVICE_INFO) into pDevInfo, whose
 * size is length bytes (a longer record is cut to it; a shorter one leaves
 * the bytes behind it as they were). Results: S_OK; S_FALSE when the device
 * refuses the record: *pError (pError may be null) then receives the
 * device's status when it is TOLVEX_ERR_REFUSED, else TOLVEX_ERR_NOT_PASSED_ON; E_FAIL for a failed
 * or malformed exchange or a failed status read; TOLVEX_CANCELLED; E_INVALIDARG for a null
 * pDevInfo, nothing sent. Blocks for the exchanges. */
TOLVEX_API int32_t TOLVEX_CALL SD_GetDeviceInformation(_DEVINFO *pDevInfo, uint32_t length,
                                                       uint32_t *pError);
/* As SD_GetDeviceInformation, for the record's second form (kind TOLVEX_UPLOAD_DEVICE_INFO2), the
 * one the connect reads. */
TOLVEX_API int32_t TOLVEX_CALL SD_GetDeviceInformation2(_DEVINFO *pDevInfo, uint32_t length,
                                                        uint32_t *pError);

/* ---- Raw reads ---- */

/* Reads the device's next reply or the next piece of image or upload data into
 * lpBuffer. On entry *lpdwNumberOfBytes is the capacity of lpBuffer; on a
 * result of 0 it holds the bytes delivered (never above the capacity); 0 bytes
 * after a page's image data end the page. lpOverlapped must be null.
 * Blocks: while the transport has nothing yet, waits 1000 ms and asks again,
 * for as long as the transport answers "nothing yet" (the transport bounds a
 * stalled device with its own time-out). Returns the transport's first other
 * result: 0 data, TOLVEX_CANCELLED, negative a transport failure. */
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
TOLVEX_API int32_t TOLVEX_CALL SD_ConvertSJISToUTF8(const char *pSjis, char *pUtf, int32_t UtfSize);

/* The reverse: the zero-terminated UTF-8 text pUtf to the ANSI code page in
 * pSjis of SjisSize bytes, with the same results and limits. */
TOLVEX_API int32_t TOLVEX_CALL SD_ConvertUTF8ToSJIS(const char *pUtf, char *pSjis,
                                                    int32_t SjisSize);

/* ---- Logins and user rights ---- */

/* The login and logout commands. Each sends one command and reads the
 * device's acknowledgement. Results: S_OK accepted; S_FALSE refused, with
 * *pError set to the device's error number when it is in the operation's list
 * (below), else to TOLVEX_ERR_NOT_PASSED_ON (also for an empty error stack); E_FAIL when the send
 * failed, the acknowledgement was missing, malformed or carried another value
 * than 0 or 1, or the status read after a refusal failed; TOLVEX_CANCELLED, handed
 * up at once. *pError is written only after a refusal; pError may be null.
 * Blocks while the device is silent, bounded by the transport's time-out.
 *
 * The logins send idpwd, length bytes of login data (the UTF-8 name, a zero
 * byte and the credential; any byte values), unchanged: ESC *w<length>L and
 * the data for the user, ESC *w<length>A for the account, ESC *w<length>M for
 * the administrator. idpwd stays the caller's. A negative length, a null
 * idpwd with length above 0, or data that do not fit one 256-byte command
 * with their header give E_FAIL with nothing sent. The data never reach the
 * log. Passed-on errors: user login TOLVEX_ERR_USER_LOGIN_REFUSED, TOLVEX_ERR_WRONG_LOGIN,
 * TOLVEX_ERR_LOGIN_DENIED, TOLVEX_ERR_LOGIN_NOT_ALLOWED, TOLVEX_ERR_ACCESS_DENIED; account login
 * TOLVEX_ERR_ACCOUNT_LOGIN_REFUSED, TOLVEX_ERR_WRONG_LOGIN, TOLVEX_ERR_LOGIN_DENIED; administrator
 * login TOLVEX_ERR_WRONG_LOGIN, TOLVEX_ERR_LOGIN_DENIED, TOLVEX_ERR_LOGIN_NOT_ALLOWED,
 * TOLVEX_ERR_ACCESS_DENIED (its acknowledgement is taken in either the user login's or its own
 * form). */
TOLVEX_API int32_t TOLVEX_CALL SD_UserLogin(uint8_t *idpwd, int32_t length, uint32_t *pError);
TOLVEX_API int32_t TOLVEX_CALL SD_AccountLogin(uint8_t *idpwd, int32_t length, uint32_t *pError);
TOLVEX_API int32_t TOLVEX_CALL SD_AdminLogin(uint8_t *idpwd, int32_t length, uint32_t *pError);
/* Sends ESC *w-1L: ends the user's login. Errors as SD_UserLogin. */
TOLVEX_API int32_t TOLVEX_CALL SD_UserLogout(uint32_t *pError);
/* Sends ESC *w-1M: ends the administrator's login. Errors as SD_AdminLogin. */
TOLVEX_API int32_t TOLVEX_CALL SD_AdminLogout(uint32_t *pError);

/* Asks whether the device offers a public user (0: none, any other value: it
 * does) into *pPublicSupport. Returns the inquiry's result: S_OK; S_FALSE when
 * the device does not support the inquiry (value 0); E_FAIL for a malformed
 * reply (value 0); a negative transport result or TOLVEX_CANCELLED (value 0); E_INVALIDARG
 * for a null pointer. A reply without bytes gives S_OK and leaves the value.
 * Blocks as the logins do. */
TOLVEX_API int32_t TOLVEX_CALL SD_GetPublicUserSupport(uint32_t *pPublicSupport);
/* Asks which functions are forbidden to the logged-in user into
 * *pForbiddenFunction: 0 means none. Results as SD_GetPublicUserSupport. */
TOLVEX_API int32_t TOLVEX_CALL SD_GetCurrentUserForbiddenFunction(uint32_t *pForbiddenFunction);

/* Asks the device which logins it needs into *pLoginType: the user login
 * type, the account login type and, when a user login is needed, whether it
 * offers a public user. Results: S_OK; S_FALSE when the device answers an
 * inquiry with "N" (*pError then receives the device status when it lies in
 * TOLVEX_ERR_USER_LOGIN_REFUSED to TOLVEX_ERR_LOGIN_DENIED, else TOLVEX_ERR_NOT_PASSED_ON; the
 * record keeps only what was stored before); E_FAIL for a failed inquiry or a failed status read;
 * TOLVEX_CANCELLED, at once; E_INVALIDARG for a null pLoginType (nothing sent). pError may be null.
 * Blocks as the logins do. */
TOLVEX_API int32_t TOLVEX_CALL SD_GetLoginType(_LOGINTYPE *pLoginType, uint32_t *pError);
/* Fetches the device's login challenge (16 bytes) into pChallenge, whose
 * capacity is length bytes; a longer challenge is cut to length. Returns the
 * upload's result (S_OK, S_FALSE not supported, E_FAIL malformed, a negative
 * transport result, TOLVEX_CANCELLED, E_INVALIDARG for a null pChallenge), or
 * E_FAIL when fewer than the smaller of length and 16 bytes arrived (the
 * buffer is then zeroed). Blocks as the logins do. */
TOLVEX_API int32_t TOLVEX_CALL SD_GetChallengeValue(uint8_t *pChallenge, uint32_t length);

/* ---- Device status, errors and capabilities ---- */

/* The device keeps a stack of errors. These calls exchange one inquiry each
 * with the connected device and block until its reply has arrived (see
 * SD_Read). They return the exchange's result: S_OK, S_FALSE when the device
 * answers "not supported" (the value is then 0), E_FAIL for a malformed
 * reply, a negative transport result, or TOLVEX_CANCELLED. Output values are 0 after a
 * failed exchange. A null output pointer gives E_INVALIDARG; nothing is
 * sent. */

/* The device's current error: reads the depth of the error stack and, when
 * it is not 0, sets *err = 0 and reads the current error number into *err
 * (SD_ReadCurrentErrorNumber's result). An empty stack gives S_FALSE with
 * *err unchanged; a failed depth read gives E_FAIL with *err = TOLVEX_ERR_STACK_UNREADABLE; S_FALSE
 * and TOLVEX_CANCELLED from the depth read are returned with *err unchanged. */
TOLVEX_API int32_t TOLVEX_CALL SD_GetScannerStatus(int32_t *err);

/* The number of errors on the device's error stack, into *Depth. */
TOLVEX_API int32_t TOLVEX_CALL SD_InquireCurrentErrorStackDepth(int32_t *Depth);

/* The device's current error number, into *err; S_FALSE means no error. */
TOLVEX_API int32_t TOLVEX_CALL SD_ReadCurrentErrorNumber(int32_t *err);

/* Clears the device's error stack (an inquiry whose value is dropped). */
TOLVEX_API int32_t TOLVEX_CALL SD_ClearErrors(void);

/* Resets the device: sends the reset command, which is not acknowledged.
 * Returns the send's result (0, or a negative transport result). */
TOLVEX_API int32_t TOLVEX_CALL SD_DoReset(void);

/* Whether paper lies in the document feeder, into *has (the device's
 * value). */
TOLVEX_API int32_t TOLVEX_CALL SD_HasADFPaper(int32_t *has);

/* The device's resize capabilities, into *pResizeCaps (its bit set). */
TOLVEX_API int32_t TOLVEX_CALL SD_GetResizeCaps(uint32_t *pResizeCaps);

/* The calls below answer from the capability record read at connect and send
 * nothing; before a connection every value is 0. They do not block. */

/* Lists the values that the device supports for one setting. specifiedStr
 * names it, in any case: a text containing "color" (pixel types 0 to 2),
 * else "scan" (scan modes 0 to 8), else "compression" (modes 0, 129, 130,
 * 131). support receives the values in ascending bit order; *size is in: the
 * capacity of support in entries (at least 16), out: the entries written
 * (at most 9). Returns 1 on success; 0 when specifiedStr, support or size is
 * null or the capacity is below 16 (nothing written), or when the text names
 * none of the three settings (*size = 0). */
TOLVEX_API int32_t TOLVEX_CALL SD_GetSupportValue(const char *specifiedStr, int16_t *support,
                                                  int32_t *size);

/* The lowest and highest horizontal resolution. Always 1; a null pointer is
 * skipped. */
TOLVEX_API int32_t TOLVEX_CALL SD_GetXResolutionRange(int16_t *minRes, int16_t *maxRes);

/* The lowest and highest vertical resolution. Always 1; a null pointer is
 * skipped. */
TOLVEX_API int32_t TOLVEX_CALL SD_GetYResolutionRange(int16_t *minRes, int16_t *maxRes);

/* The lowest and highest low density adjustment. Always 1; a null pointer is
 * skipped. */
TOLVEX_API int32_t TOLVEX_CALL SD_GetLDARange(int16_t *minLDA, int16_t *maxLDA);

/* The device's paper size types (its bit set). */
TOLVEX_API int16_t TOLVEX_CALL SD_GetPaperSizeType(void);

/* 1 when the device scans both sides, else 0. */
TOLVEX_API int32_t TOLVEX_CALL SD_IsDuplexSupported(void);

/* 1 when the device has a document feeder, else 0. Sends nothing. */
TOLVEX_API int32_t TOLVEX_CALL SD_EnableADF(void);

/* ---- Scan sequence and data transfer ---- */
/* See examples/scan_page.c. */

/* A page is scanned either page by page (SD_StartScan, then SD_ReadDataBlock
 * until it reports the end of the data) or on request (SD_GetScanData, then
 * SD_ReadDataBlock likewise). The calls exchange commands with the connected
 * device and block in its reads (see SD_Read). Results: S_OK, S_FALSE (the
 * device refused, or had nothing to say), E_FAIL (a failed or malformed
 * exchange), or TOLVEX_CANCELLED. *pError is written only
 * where a call says so; every pError may be null. The library checks no
 * precondition: the calls work in whatever state the scan is. */

/* Starts a page. bFirstPage 0 (a later page) first asks the device for the
 * page's data size into the byte count (SD_GetBytesTotal). Then sends the
 * start command, which is not acknowledged, and marks the scan as started.
 * *pValue (may be null) is 0, or 1 when the start command's send gave 1.
 * Results: the start command's send result (0) after a start; E_FAIL for a
 * failed inquiry or send; S_FALSE when the size inquiry got a "not
 * supported" reply (no start command is sent) or the send gave 1: *pError
 * then holds the device's error when it is one of TOLVEX_ERR_DOCUMENT_REFUSED, TOLVEX_ERR_NO_BOX,
 * TOLVEX_ERR_NO_DOCUMENT, TOLVEX_ERR_NO_PAGE, TOLVEX_ERR_DOCUMENT_DATA, TOLVEX_ERR_PAGE_RANGE,
 * TOLVEX_ERR_DATA_REFUSED, else TOLVEX_ERR_NOT_PASSED_ON (E_FAIL when the error stack cannot be
 * read). A size inquiry that gives TOLVEX_CANCELLED still sends the start command. */
TOLVEX_API int32_t TOLVEX_CALL SD_StartScan(int32_t bFirstPage, int32_t *pValue, uint32_t *pError);

/* Starts a scan with the acknowledged scan command. S_OK marks the scan as
 * started. Refusal errors passed on: TOLVEX_ERR_REFUSED, TOLVEX_ERR_START_ALL_REFUSED,
 * TOLVEX_ERR_START_ALL_DENIED, TOLVEX_ERR_SCAN_REFUSED, TOLVEX_ERR_SETTING_REFUSED,
 * TOLVEX_ERR_SCANNER_REFUSED, TOLVEX_ERR_SCANNER_UNAVAILABLE (else TOLVEX_ERR_NOT_PASSED_ON).
 * E_FAIL for a failed send or acknowledgement; TOLVEX_CANCELLED at once. */
TOLVEX_API int32_t TOLVEX_CALL SD_StartScanAll(uint32_t *pError);

/* Asks the device to send the data of the current scan (no acknowledgement)
 * and marks the scan as started. Returns the send's result: 0, or the
 * negative transport result unchanged (the state then stays). */
TOLVEX_API int32_t TOLVEX_CALL SD_GetScanData(void);

/* Reads the next block of image data, up to dwMaxSize bytes, into pBuffer
 * (the caller's; nothing is kept). Blocks until the device delivers.
 *   Data: *pdwBytesWritten = the count (never above dwMaxSize),
 *     *pbLastBuffer = 0, S_OK.
 *   0 bytes: the device's current error decides. None: *pbLastBuffer = 1,
 *     *pError = 0, S_OK: the page is complete. TOLVEX_ERR_SCAN_REFUSED:
 *     *pError = it, S_FALSE. Any other error: *pError = it, S_OK,
 *     *pbLastBuffer not written (read again). The error read failed:
 *     *pError = 0, S_OK.
 *   The read failed: E_FAIL (also for a count above dwMaxSize), or
 *     TOLVEX_CANCELLED; the scan is marked as ended and no output is written.
 * When *pbLastBuffer is non-zero on return, the scan is marked as ended.
 * E_INVALIDARG, nothing read, when pBuffer, pdwBytesWritten or pbLastBuffer is null. */
TOLVEX_API int32_t TOLVEX_CALL SD_ReadDataBlock(uint8_t *pBuffer, uint32_t dwMaxSize,
                                                uint32_t *pdwBytesWritten, int32_t *pbLastBuffer,
                                                uint32_t *pError);

/* Aborts the transfer with the acknowledged abort command; the scan state
 * is not changed. A failed send returns its own negative result; a refusal
 * passes on TOLVEX_ERR_NO_BOX (else TOLVEX_ERR_NOT_PASSED_ON). */
TOLVEX_API int32_t TOLVEX_CALL SD_AbortTransfer(uint32_t *pError);

/* Marks the scan as ended, then resets the device (SD_DoReset's result). */
TOLVEX_API int32_t TOLVEX_CALL SD_EndScan(void);

/* Whether another page follows, into *exist (the device's value). Returns
 * the inquiry's result; "not supported" gives S_FALSE and 0. E_INVALIDARG
 * for a null pointer. */
TOLVEX_API int32_t TOLVEX_CALL SD_ExistNextPage(int32_t *exist);

/* The current page's data size, into *datasize; the byte count is not
 * changed. E_FAIL and 0 for a failed exchange; S_FALSE and 0 for "not
 * supported"; other results as the inquiry's. E_INVALIDARG for null. */
TOLVEX_API int32_t TOLVEX_CALL SD_GetPageDataSize(int32_t *datasize);

/* The page's rotate angle as the device reports it, into *rotation; the
 * inquiry's result. E_INVALIDARG for a null pointer. */
TOLVEX_API int32_t TOLVEX_CALL SD_GetRotateAngle(int32_t *rotation);

/* Uploads the scan image information and hands out its four fields. E_FAIL
 * for a failed exchange (outputs not written); TOLVEX_CANCELLED with the outputs 0;
 * S_FALSE for "not supported": outputs not written, *pError = the device's
 * error when it is one of TOLVEX_ERR_REFUSED, TOLVEX_ERR_SCAN_REFUSED, TOLVEX_ERR_NO_IMAGE_INFO,
 * TOLVEX_ERR_DATA_REFUSED, TOLVEX_ERR_SCANNER_REFUSED, else TOLVEX_ERR_NOT_PASSED_ON (E_FAIL when
 * the error stack cannot be read). The geometry that SD_GetPixelsPerLine and its siblings return is
 * not changed. E_INVALIDARG, nothing sent, when any of the four outputs is null. */
TOLVEX_API int32_t TOLVEX_CALL SD_GetScanImageInfo(int16_t *PixelsPerScan,
                                                   int16_t *BytesPerScanLine,
                                                   int16_t *NumberOfScanLines, int16_t *RotateAngle,
                                                   uint32_t *pError);

/* The values that the settings recorded: pixels per line, bytes per line,
 * lines per page, bits per pixel. No exchange. */
TOLVEX_API int32_t TOLVEX_CALL SD_GetPixelsPerLine(void);
TOLVEX_API int32_t TOLVEX_CALL SD_GetBytesPerLine(void);
TOLVEX_API int32_t TOLVEX_CALL SD_GetLinesPerScan(void);
TOLVEX_API int32_t TOLVEX_CALL SD_GetBitsPerPixel(void);
/* The recorded resolutions, in dots per inch; a null pointer is skipped. */
TOLVEX_API void TOLVEX_CALL SD_GetResolution(int32_t *XResolution, int32_t *YResolution);
/* The byte count of the current page or document: read, or set by the
 * caller. No exchange. */
TOLVEX_API int32_t TOLVEX_CALL SD_GetBytesTotal(void);
TOLVEX_API void TOLVEX_CALL SD_SetBytesTotal(int32_t bytesTotal);
/* 1 while a scan or a data transfer is under way, else 0; the caller may
 * set the flag. No exchange. */
TOLVEX_API int32_t TOLVEX_CALL SD_GetScanStarted(void);
TOLVEX_API void TOLVEX_CALL SD_SetScanStarted(int32_t bScanStarted);

/* ---- Bitmap output and scan-to-file ---- */

/* The bitmap records are those of the Windows headers; elsewhere they are
 * declared here with the same layout. */
struct tagBITMAPFILEHEADER;
struct tagBITMAPINFOHEADER;
struct tagRGBQUAD;
#if !defined(_WIN32)
#pragma pack(push, 1)
typedef struct tagBITMAPFILEHEADER {
    uint16_t bfType; /* 0x4D42, "BM" */
    uint32_t bfSize;
    uint16_t bfReserved1;
    uint16_t bfReserved2;
    uint32_t bfOffBits; /* where the image rows start */
} BITMAPFILEHEADER;
typedef struct tagBITMAPINFOHEADER {
    uint32_t biSize;
    int32_t biWidth;
    int32_t biHeight; /* positive: the rows go bottom up */
    uint16_t biPlanes;
    uint16_t biBitCount;
    uint32_t biCompression;
    uint32_t biSizeImage;
    int32_t biXPelsPerMeter;
    int32_t biYPelsPerMeter;
    uint32_t biClrUsed;
    uint32_t biClrImportant;
} BITMAPINFOHEADER;
typedef struct tagRGBQUAD {
    uint8_t rgbBlue;
    uint8_t rgbGreen;
    uint8_t rgbRed;
    uint8_t rgbReserved;
} RGBQUAD;
#pragma pack(pop)
TOLVEX_STATIC_ASSERT(sizeof(BITMAPFILEHEADER) == 14, "BITMAPFILEHEADER is 14 bytes");
TOLVEX_STATIC_ASSERT(sizeof(BITMAPINFOHEADER) == 40, "BITMAPINFOHEADER is 40 bytes");
TOLVEX_STATIC_ASSERT(sizeof(RGBQUAD) == 4, "RGBQUAD is 4 bytes");
#endif

/* Fills the bitmap headers for the recorded geometry (SD_GetPixelsPerLine,
 * SD_GetLinesPerScan, SD_GetBitsPerPixel): *pBI (uncompressed, image size 0,
 * 2 colours for 1 bit per pixel, 256 for 8, else 0) and *pBISize = 40; when
 * pBF is not null, *pBF ("BM", size 0, bits at 54 + 4 x colours) and
 * *pBFSize = 14; when pPal is not null (room for 256 entries) and the bits
 * per pixel are 1 or 8, the palette (black and white, or a gray ramp) and,
 * when pcbPalSize is not null, its size in bytes (8 or 1024). Nothing else
 * is written; a null pointer is skipped. Always S_OK. No exchange. */
TOLVEX_API int32_t TOLVEX_CALL SD_BuildBitmapHeader(struct tagBITMAPINFOHEADER *pBI,
                                                    uint32_t *pBISize,
                                                    struct tagBITMAPFILEHEADER *pBF,
                                                    uint32_t *pBFSize, struct tagRGBQUAD *pPal,
                                                    uint32_t *pcbPalSize);

/* Stores imageSize in pBI's image size field; null does nothing. */
TOLVEX_API void TOLVEX_CALL SD_SetImageSizeInBitmapHeader(struct tagBITMAPINFOHEADER *pBI,
                                                          uint32_t imageSize);

/* The file operations create lpszFileName (emptied when it exists) with
 * exclusive access, write the page into it and always close it; the file
 * stays on disk whatever the outcome, possibly empty or incomplete. A
 * bitmap file holds the headers, the palette and each row of the device's
 * data padded with zeros to 4 bytes, in the order the device sends them; a
 * raw file holds the device's bytes unchanged. Data move in blocks of up to
 * 1 MiB through one buffer per call. The page is bounded by the size the
 * device announced: bytes per line x lines as the geometry inquiries
 * answered (SD_GetBytesPerLine, SD_GetLinesPerScan), else the byte count
 * (SD_GetBytesTotal), else 2^32 - 1 bytes; for SD_GetScanDataToFile a
 * larger byte count that the device announced for a stored document's pages
 * (SD_SetScanDocData) raises it. Once every byte of it is in, an empty block
 * ends the page whatever the device's current error (an error left on its
 * stack by an earlier command) says. Both block until the page is complete;
 * a device that goes on past the page ends the transfer with E_FAIL, the
 * file holding the page: a byte beyond the bound (nothing beyond it is
 * written), or 16 empty blocks in a row (each error read asking to read
 * again) that do not complete it; the device is reset (SD_EndScan) in
 * SD_GetScanDataToFile, the transfer aborted (SD_AbortTransfer) in
 * SD_ScanToFile.
 * A line size (SD_GetBytesPerLine) of 0, below 0 or above 1048576 bytes
 * where it is needed gives E_FAIL with the file created empty and nothing
 * sent. A disk-full or other write error is never reported as success. */

/* Requests the data of a started scan (SD_GetScanData) and writes it: a
 * bitmap file when the compression mode is 0, else the raw data. Sets the
 * byte count first (the page's size for mode 0, else 3145728). Results:
 * S_OK after the end of the data; S_FALSE with *pError = TOLVEX_ERR_SCAN_REFUSED when a block
 * read was refused; TOLVEX_CANCELLED, after a device reset (SD_EndScan);
 * E_FAIL when the file cannot be created, the request or a read fails, or
 * the buffer cannot be allocated. File errors (create, write, close) are
 * shown in the platform's file-error message box and give E_FAIL with
 * *pError not written. */
TOLVEX_API int32_t TOLVEX_CALL SD_GetScanDataToFile(const char *lpszFileName, uint32_t *pError);

/* Starts a page with SD_StartScan (bFirstPage, pValue) and writes it: a
 * bitmap file when iFileType is 0, else the raw data. Results: S_OK after
 * the end of the data; S_FALSE when the start or a block read was refused,
 * with *pError = their error number; TOLVEX_CANCELLED, after an abort of the
 * transfer (SD_AbortTransfer); E_FAIL when the file cannot be created (shown
 * in the file-error message box), the start or a read fails, the buffer
 * cannot be allocated, or a write or the close fails (no message box, *pError
 * not written). */
TOLVEX_API int32_t TOLVEX_CALL SD_ScanToFile(const char *lpszFileName, int32_t iFileType,
                                             int32_t bFirstPage, int32_t *pValue, uint32_t *pError);

/* ---- Scan settings ---- */
/* See examples/scan_page.c. */

/* A rectangle in the layout of the Windows RECT: four signed 32-bit
 * coordinates. */
typedef struct TOLVEX_RECT {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
} TOLVEX_RECT;
TOLVEX_STATIC_ASSERT(sizeof(TOLVEX_RECT) == 16, "TOLVEX_RECT is 16 bytes");

/* The setters below send one command each (unless stated otherwise) and read
 * the device's acknowledgement, blocking while the device is silent (bounded
 * by the transport's time-out). Results: S_OK accepted; S_FALSE refused, with
 * *pError set to the device's error number when the operation passes it on
 * (its list below), else to TOLVEX_ERR_NOT_PASSED_ON (also for an empty error stack); E_FAIL
 * when the exchange failed, the acknowledgement was malformed or carried a
 * value other than 0 and 1, or the status read after a refusal failed; a
 * negative send result where stated; E_INVALIDARG for a command that cannot
 * be built; TOLVEX_CANCELLED from the transport, handed up at once. *pError is written only
 * after a refusal; pError may be null. Settings are meant to be changed
 * between scans; the library does not refuse a call made during one. */

/* Sends all of scanParam in the dialect of the connected device's interface
 * version. Version 1: one acknowledged command per setting, in the order scan
 * type, compression mode, duplex (1 when lDuplex is exactly 1, else 0), feed
 * direction, scan mode, low density adjustment, pixel type, resolution, paper
 * size code, binding; the first that is not accepted ends the sequence with
 * its result (the settings already accepted stay on the device). It records
 * the compression mode, bits per pixel and resolutions as SD_SetCompressionMode
 * does and as the pixel type and resolution setters do: the pixel class in the
 * high and the bit depth in the low 16 bits of lPixelType, class 0 depth 1,
 * class 1 depth 4, 8 or 12, class 2 depth 8 (24 bits per pixel); another
 * class gives E_FAIL; a depth the class does not take is not sent. X and Y
 * resolution are the low 16 bits of their fields; a value not above 0 takes
 * the other's, and when neither is above 0 nothing of it is sent and the
 * result is S_FALSE with *pError = TOLVEX_ERR_REFUSED (2). Passed-on errors: TOLVEX_ERR_REFUSED,
 * TOLVEX_ERR_SCAN_REFUSED, TOLVEX_ERR_SETTING_REFUSED. Version 2: SD_SetScanParameters2. Any other
 * version: E_FAIL, nothing sent. A negative result of either dialect is returned as E_FAIL. */
TOLVEX_API int32_t TOLVEX_CALL SD_SetScanParameters(_SCANPARAM_1 scanParam, uint32_t *pError);

/* Sends scanParam as one SCANPARAMETERS record (ESC *z24G and the 24 bytes):
 * X and Y resolution cut to 16 bits, pixel class bits 8 to 15 and bit depth
 * bits 0 to 7 of lPixelType, duplex the low 16 bits of lDuplex, the other
 * fields as they are. Records nothing in the library. A negative send result
 * is returned as it is. Passed-on errors: TOLVEX_ERR_REFUSED, TOLVEX_ERR_SCAN_REFUSED,
 * TOLVEX_ERR_PARAM_X_RESOLUTION to TOLVEX_ERR_PARAM_PAPER_SIZE, TOLVEX_ERR_SETTING_REFUSED. */
TOLVEX_API int32_t TOLVEX_CALL SD_SetScanParameters2(_SCANPARAM_1 scanParam, uint32_t *pError);

/* The compression mode of the scan (ESC *a<sMode>C), recorded once accepted:
 * 0 scans to a bitmap file, any other mode to a raw data file. A negative
 * send result is returned as it is. Passed-on errors: TOLVEX_ERR_REFUSED, TOLVEX_ERR_SCAN_REFUSED,
 * TOLVEX_ERR_SETTING_REFUSED. */
TOLVEX_API int32_t TOLVEX_CALL SD_SetCompressionMode(int16_t sMode, uint32_t *pError);

/* Settings of the box and document commands: X resolution (ESC *h#R), Y
 * resolution (ESC *h#S), compression (ESC *h#C) and file format (ESC *h#T)
 * of the documents the device sends. The resolutions return a negative send
 * result as it is and pass on TOLVEX_ERR_REFUSED, TOLVEX_ERR_NO_BOX, TOLVEX_ERR_NO_DOCUMENT,
 * TOLVEX_ERR_NO_PAGE; compression and file format give E_FAIL for a failed send and pass on
 * TOLVEX_ERR_REFUSED, TOLVEX_ERR_NO_BOX. Nothing is recorded in the library. */
TOLVEX_API int32_t TOLVEX_CALL SD_SetXResolution(int32_t resolution, uint32_t *pError);
TOLVEX_API int32_t TOLVEX_CALL SD_SetYResolution(int32_t resolution, uint32_t *pError);
TOLVEX_API int32_t TOLVEX_CALL SD_SetCompression(int32_t compress, uint32_t *pError);
TOLVEX_API int32_t TOLVEX_CALL SD_SetFileFormat(int32_t filetype, uint32_t *pError);

/* Selects the image area. PixelRect is in pixels at resolution sRes (0: the
 * recorded X resolution); each coordinate is converted to 1/300 inch,
 * rounded to the nearest with halves away from zero (-1 for a resolution of
 * 0 or a value outside 32 bits), the rectangle is normalised so that left <=
 * right and top <= bottom, and the position and extents are sent cut to 16
 * bits. The area commands are not acknowledged and the geometry is not read
 * back. Returns the first negative send result, else the last send's result.
 * Does not block beyond the sends. */
TOLVEX_API int32_t TOLVEX_CALL SD_SetImageSize(TOLVEX_RECT PixelRect, int16_t sRes);

/* Sends the area's corner (sLeft, sTop, in 1/300 inch) and always the extents
 * of a letter page, 2550 by 3300: sWidth and sHeight are not used. Then reads
 * the geometry back with SD_UpdateAreaParameters and returns its result; a
 * negative send result ends the call first, with that result. */
TOLVEX_API int32_t TOLVEX_CALL SD_SetImageSize2(int16_t sLeft, int16_t sTop, int16_t sWidth,
                                                int16_t sHeight);

/* Reads pixels per line, bytes per line and lines per page, in that order,
 * into the values that SD_GetPixelsPerLine and its siblings return (0 after a
 * failed inquiry or a not-supported answer, unchanged after a reply without
 * bytes). SD_UpdateAreaParameters asks the device's parameter inquiries: a
 * negative result ends it with that result; otherwise it returns the last
 * inquiry's result. SD_UpdateAreaParameters2 asks the extended inquiries: a
 * negative result gives E_FAIL, S_FALSE or TOLVEX_CANCELLED end it with that result, and 0
 * pixels per line ends it with S_FALSE before the other two. Block as the
 * inquiries do. */
TOLVEX_API int32_t TOLVEX_CALL SD_UpdateAreaParameters(void);
TOLVEX_API int32_t TOLVEX_CALL SD_UpdateAreaParameters2(void);

/* Records the inversion flag. Nothing sent; no operation of the library
 * consults it: image data are delivered as the device sends them. */
TOLVEX_API void TOLVEX_CALL SD_SetInverse(int32_t bInverse);

/* ---- Scan jobs and push scan ---- */

/* Registers (ESC *w0J) or unregisters (ESC *w1J) the host's scan job with
 * the device; the library remembers whether one is registered. Unregistering
 * with none registered returns S_OK and sends nothing. Results as the setters
 * above, with E_FAIL for a failed send; a refused or failed command leaves
 * the registration as it was. Passed-on errors: TOLVEX_ERR_REFUSED, TOLVEX_ERR_NO_JOB,
 * TOLVEX_ERR_WRONG_LOGIN, TOLVEX_ERR_JOB_REFUSED, TOLVEX_ERR_DOCUMENT_REFUSED,
 * TOLVEX_ERR_SCANNER_REFUSED, TOLVEX_ERR_SCANNER_UNAVAILABLE, and for the registration also
 * TOLVEX_ERR_JOB_NOT_REGISTERED. */
TOLVEX_API int32_t TOLVEX_CALL SD_RegisterScanJob(uint32_t *pError);
TOLVEX_API int32_t TOLVEX_CALL SD_UnregisterScanJob(uint32_t *pError);

/* Starts a push scan (ESC *w0W). The acknowledgement's value decides: 1 S_OK;
 * 0 (or not supported) S_FALSE with the device's error (TOLVEX_ERR_REFUSED, TOLVEX_ERR_NO_JOB,
 * TOLVEX_ERR_JOB_REFUSED, TOLVEX_ERR_SETTING_REFUSED passed on, else TOLVEX_ERR_NOT_PASSED_ON); 2
 * S_FALSE with *pError = TOLVEX_ERR_SCAN_REFUSED; 3 S_FALSE with *pError =
 * TOLVEX_ERR_PUSH_UNAVAILABLE; any other E_FAIL. A failed send or read gives E_FAIL; a read that
 * gives TOLVEX_CANCELLED reads the error stack as for 0 and returns it (E_FAIL if the status read
 * fails). Does not change the scan state. */
TOLVEX_API int32_t TOLVEX_CALL SD_StartPushScan(uint32_t *pError);

/* Tells the device which stored document, pages and file format to send
 * (ESC *h10G and the 10-byte record *m_pScanDocData, which stays the
 * caller's; datalength is not used). The acknowledgement carries the
 * document's byte count, which SD_GetBytesTotal then returns: S_OK for a
 * count above 0, E_FAIL for 0 (a not-supported answer or a failed read set
 * the count to 0; a reply without bytes leaves it); TOLVEX_CANCELLED at once. The send's own
 * result is returned when it is neither 0 nor 1; after 1 (the device turned
 * the command down) the error stack is read: S_FALSE with TOLVEX_ERR_REFUSED,
 * TOLVEX_ERR_DOCUMENT_REFUSED, TOLVEX_ERR_NO_BOX, TOLVEX_ERR_NO_DOCUMENT, TOLVEX_ERR_NO_PAGE,
 * TOLVEX_ERR_DOCUMENT_DATA, TOLVEX_ERR_PAGE_RANGE or TOLVEX_ERR_DATA_REFUSED passed on, else
 * TOLVEX_ERR_NOT_PASSED_ON, or E_FAIL when the status read fails. A null m_pScanDocData gives
 * E_INVALIDARG, nothing sent. */
TOLVEX_API int32_t TOLVEX_CALL SD_SetScanDocData(int32_t datalength,
                                                 const SCANDOCDATA *m_pScanDocData,
                                                 uint32_t *pError);

/* Sets the document filter (ESC *h<mask>F). Results as the setters above,
 * with E_FAIL for a failed send. Passed-on errors: TOLVEX_ERR_REFUSED, TOLVEX_ERR_NO_BOX,
 * TOLVEX_ERR_NO_DOCUMENT. */
TOLVEX_API int32_t TOLVEX_CALL SD_SetDocumentFilter(int32_t mask, uint32_t *pError);

/* ---- Host utilities ---- */

/* The target device code of the connected device (the kind of device, for
 * SD_DesEncryptDev): the configuration file "Tolvex.conf" below the install
 * folder (docs/configuration.md; the registry's, else the folder the library
 * ships with, found from the library's own file) lists supported devices as
 * "SUPPORTED_DEVICE" values; the first value that begins with the device's
 * name (the text at the start of its device information record; empty before
 * a connection, so the first value) gives the code: its character at position
 * 28, counting from 0, minus '0'. 0 when there is none: no install folder, no
 * file, no value, no value for the device, or a winning value shorter than 29
 * characters. Reads the file on every call; stores nothing; logs nothing. */
TOLVEX_API int32_t TOLVEX_CALL SD_GetTargetDeviceCode(void);

/* ---- Boxes on the device's disk ---- */
/* See examples/list_documents.c. */

/* Releasing the blocks that the library hands out. SD_GetBoxInfo2 and
 * SD_GetDocumentInformation2 store the address of a block that the library
 * allocated; the block is the caller's from then on, and the caller's C
 * runtime need not be the library's. On Windows the block comes from the
 * process heap through GlobalAlloc (GMEM_FIXED): release it with
 * GlobalFree(block), never with free(). On other platforms release it with
 * free(block). A null address (no data) needs no release. */

/* The number of boxes on the device's disk (ESC *s21003E), into *pBoxNum
 * (0 when the inquiry fails or is not supported). E_INVALIDARG, nothing
 * sent, for a null pBoxNum. Returns the inquiry's result. */
TOLVEX_API int32_t TOLVEX_CALL SD_GetNumberOfBoxes(uint32_t *pBoxNum);

/* Uploads the box descriptions (ESC *s257U) into a block allocated by the
 * library. pBoxInfo is the address of a pointer-sized slot (a void * or an
 * HDDTWAINBOXINFOEX *) that receives the block's address; *pSize its length
 * in bytes and *pNum the count the device gave (pSize and pNum may be null).
 * The block holds the device's descriptions as they came, 282 bytes each; it
 * is null with length 0 when the device sends no data and after every
 * failure. Release it as said above. Results: S_OK; S_FALSE when the device
 * answered "not supported", with *pError set from its error stack (TOLVEX_ERR_REFUSED,
 * TOLVEX_ERR_USER_LOGIN_REFUSED, TOLVEX_ERR_WRONG_LOGIN, TOLVEX_ERR_NO_BOX, TOLVEX_ERR_DATA_REFUSED
 * passed on, else TOLVEX_ERR_NOT_PASSED_ON) or E_FAIL when the stack cannot be read; E_FAIL for a
 * failed or malformed exchange, a size above 16 MiB or a block that arrives short; TOLVEX_CANCELLED
 * at once. E_INVALIDARG for a null pBoxInfo. */
TOLVEX_API int32_t TOLVEX_CALL SD_GetBoxInfo2(void *pBoxInfo, int32_t *pSize, int32_t *pNum,
                                              uint32_t *pError);

/* The type byte (offset 259) of the uploaded description whose box number
 * (its first four bytes, little-endian) is dwBoxID, into *pBoxType. Uploads
 * the descriptions as SD_GetBoxInfo2 does and releases them before it
 * returns. S_OK when found; E_FAIL with *pBoxType = 0 when no whole
 * description in the upload carries that number (also when the device sent
 * none) or the exchange failed; S_FALSE as SD_GetBoxInfo2, the status read a
 * second time; TOLVEX_CANCELLED at once. E_INVALIDARG, nothing sent, for a null pBoxType. */
TOLVEX_API int32_t TOLVEX_CALL SD_GetBoxType(uint32_t dwBoxID, uint8_t *pBoxType, uint32_t *pError);

/* Selects box for the document and page operations. Without a credential
 * (password null or pwdlength 0) sends ESC *h<box>B; with one sends
 * ESC *h<box>p<pwdlength>B followed by the pwdlength credential bytes,
 * already in the form the device expects (SD_SetBoxNumber2 makes it). The
 * device's acknowledgement (ESC *s21100r n V) decides: 1 S_OK, 0 (or "not
 * supported") S_FALSE with *pError from the error stack (TOLVEX_ERR_REFUSED,
 * TOLVEX_ERR_WRONG_LOGIN, TOLVEX_ERR_ACCESS_DENIED, TOLVEX_ERR_NO_BOX, TOLVEX_ERR_BOX_PASSWORD
 * passed on, else TOLVEX_ERR_NOT_PASSED_ON), another value E_FAIL. A failed send is returned as the
 * send gave it (E_INVALIDARG, nothing sent, for a negative pwdlength or a credential too long for
 * the command's 256 bytes); a failed acknowledgement read E_FAIL; a failed status read E_FAIL;
 * TOLVEX_CANCELLED at once. The credential never reaches the log. */
TOLVEX_API int32_t TOLVEX_CALL SD_SetBoxNumber(int32_t box, uint32_t *pError,
                                               const uint8_t *password, int32_t pwdlength);

/* Selects box with its password as zero-terminated text in the host's code
 * page (pwdlength: its length in bytes; bytes behind the terminating zero are
 * never read). Null, empty or a pwdlength of 0 or below: SD_SetBoxNumber
 * without credential. Otherwise the credential the connection requires:
 * interface version 1: the password enciphered with the device key; version
 * 2 without SSL: the 16-byte MD5 digest of a fresh 16-byte challenge followed
 * by the password's characters; version 2 with SSL: the password itself.
 * E_FAIL, nothing sent for the box, when the cipher, the challenge or the
 * digest fails (the clear password is never sent instead) and for any other
 * interface version. Otherwise SD_SetBoxNumber's result. Neither the
 * password, its cipher text nor its digest reaches the log; with the log on
 * the challenge does. */
TOLVEX_API int32_t TOLVEX_CALL SD_SetBoxNumber2(int32_t box, uint32_t *pError, const char *password,
                                                int32_t pwdlength);

/* ---- Documents, pages and active jobs ---- */
/* See examples/list_documents.c. */

/* Acknowledged selections within the selected box: document id
 * (ESC *h<id>D, acknowledged ESC *s21101r n V), page (ESC *h<page>P) and
 * page range (ESC *h<first>:<last>P, both cut to signed 16 bits: 40000 goes
 * as -25536; acknowledged ESC *s21102r n V), and deleting document id
 * (ESC *h<id>X, acknowledged ESC *s21107r n V). Value 1 S_OK; 0 or "not
 * supported" S_FALSE with *pError from the error stack, else TOLVEX_ERR_NOT_PASSED_ON (passed
 * on: document TOLVEX_ERR_REFUSED, TOLVEX_ERR_NO_BOX, TOLVEX_ERR_NO_DOCUMENT; page and range
 * TOLVEX_ERR_REFUSED, TOLVEX_ERR_DOCUMENT_REFUSED, TOLVEX_ERR_NO_BOX, TOLVEX_ERR_NO_DOCUMENT,
 * TOLVEX_ERR_NO_PAGE, TOLVEX_ERR_PAGE_RANGE; delete TOLVEX_ERR_REFUSED, TOLVEX_ERR_NO_BOX,
 * TOLVEX_ERR_NO_DOCUMENT, TOLVEX_ERR_DOCUMENT_LOCKED); another value E_FAIL; TOLVEX_CANCELLED at
 * once. A failed send gives E_FAIL, for SD_DeleteDocument the send's own
 * result. */
TOLVEX_API int32_t TOLVEX_CALL SD_SetDocumentID(int32_t id, uint32_t *pError);
TOLVEX_API int32_t TOLVEX_CALL SD_SetPageNumber(int32_t page, uint32_t *pError);
TOLVEX_API int32_t TOLVEX_CALL SD_SetPageRange(int32_t StartPage, int32_t EndPage,
                                               uint32_t *pError);
TOLVEX_API int32_t TOLVEX_CALL SD_DeleteDocument(int32_t id, uint32_t *pError);

/* Uploads the document information (ESC *s256U) into pDocInfo, length
 * bytes (at most 16 MiB); a longer record is cut to length. Returns the
 * upload's result; pDocInfo is untouched on a failure. */
TOLVEX_API int32_t TOLVEX_CALL SD_GetDocumentInformation(void *pDocInfo, uint32_t length);

/* Uploads the records of upload kind (ESC *s<kind>U; the counted document
 * information is TOLVEX_UPLOAD_DOCUMENT_INFO_COUNTED) into a block allocated
 * by the library, as SD_GetBoxInfo2 does: pDocInfo is the address of a
 * pointer-sized slot, *pSize the block's length, *pNum the device's count.
 * Release the block as said under the boxes. S_FALSE passes on TOLVEX_ERR_REFUSED,
 * TOLVEX_ERR_WRONG_LOGIN, TOLVEX_ERR_NO_BOX, TOLVEX_ERR_NO_DOCUMENT, TOLVEX_ERR_DATA_REFUSED, else
 * TOLVEX_ERR_NOT_PASSED_ON; the other results as SD_GetBoxInfo2. */
TOLVEX_API int32_t TOLVEX_CALL SD_GetDocumentInformation2(int32_t kind, void *pDocInfo,
                                                          int32_t *pSize, int32_t *pNum,
                                                          uint32_t *pError);

/* Asks for the device's active jobs (ESC *s302:<function>U; function 2 the
 * current job) and reads the reply with one read of up to *num x 599 + 256
 * bytes. pBuffer holds *num records (0 to 28008); they are zeroed first, then
 * filled with the bytes behind the reply's first 'W', never more than the
 * *num records hold. *num becomes the data length of the reply (the 1 to 9
 * decimal digits between its first 't' and the ':' after it) divided by 599,
 * which may exceed the records filled; a reply without that length text
 * leaves *num unchanged. The reply is one frame: the rest of a frame longer
 * than the read (more jobs than the records hold) is dropped, so that it does
 * not meet the next call, and a reply shorter than it announces is taken as
 * it arrived, without waiting for more. Returns the read's result (a failed read or one
 * without bytes leaves the buffer zeroed and *num unchanged), E_INVALIDARG,
 * nothing sent, for a null num, a count out of range or a null pBuffer with a
 * count above 0. Blocks in the read while the transport answers "nothing
 * yet". */
TOLVEX_API int32_t TOLVEX_CALL SD_GetActiveJob(int32_t function, int32_t *num,
                                               ACTIVEJOBINFO *pBuffer);

/* The job ID and the page number of the first active job (SD_GetActiveJob
 * with function 2 and one record); 0 when none could be read. */
TOLVEX_API int32_t TOLVEX_CALL SD_GetJobID(void);
TOLVEX_API int32_t TOLVEX_CALL SD_GetPageNum(void);

#ifdef __cplusplus
}
#endif

#endif
