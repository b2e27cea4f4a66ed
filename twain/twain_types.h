/*
 * Our own declarations of the TWAIN 2.x types, constants and structures that
 * the data source needs, written from the values and layouts that the TWAIN
 * standard publishes (version 2.2 of the standard: the chapters on data types and
 * data structures, the operation triplets, the capabilities, and the return
 * and condition codes). Only what the data source uses is declared.
 *
 * The structures are packed to 2 bytes, as the standard lays them out for
 * Windows (and for the other platforms but the Mac): a TW_UINT32 may start at
 * an even offset that is not a multiple of 4 (TW_ONEVALUE's Item at 2). The
 * sizes the standard fixes are checked below; those with a pointer or handle
 * are fixed for 32-bit code, the form the data source is built in.
 *
 * This header is plain C.
 */
#ifndef QUARTO_TWAIN_TYPES_H
#define QUARTO_TWAIN_TYPES_H

#include <stddef.h>
#include <stdint.h>

#if defined(_WIN32)
#define TW_CALLINGSTYLE __stdcall
#else
#define TW_CALLINGSTYLE
#endif

#ifdef __cplusplus
#define TW_STATIC_ASSERT(condition, message) static_assert(condition, message)
extern "C" {
#else
#define TW_STATIC_ASSERT(condition, message) _Static_assert(condition, message)
#endif

/* ---- Basic types ---- */

typedef char TW_STR32[34];
typedef char TW_STR64[66];
typedef char TW_STR128[130];
typedef char TW_STR255[256];
typedef int8_t TW_INT8;
typedef int16_t TW_INT16;
typedef int32_t TW_INT32;
typedef uint8_t TW_UINT8;
typedef uint16_t TW_UINT16;
typedef uint32_t TW_UINT32;
typedef uint16_t TW_BOOL;
typedef void *TW_HANDLE;
typedef void *TW_MEMREF;
typedef uintptr_t TW_UINTPTR;

#define TW_TRUE 1
#define TW_FALSE 0

#pragma pack(push, 2)

/* A fixed-point number: Whole + Frac / 65536. */
typedef struct TW_FIX32 {
    TW_INT16 Whole;
    TW_UINT16 Frac;
} TW_FIX32;

typedef struct TW_FRAME {
    TW_FIX32 Left;
    TW_FIX32 Top;
    TW_FIX32 Right;
    TW_FIX32 Bottom;
} TW_FRAME;

typedef struct TW_VERSION {
    TW_UINT16 MajorNum;
    TW_UINT16 MinorNum;
    TW_UINT16 Language;
    TW_UINT16 Country;
    TW_STR32 Info;
} TW_VERSION;

typedef struct TW_IDENTITY {
    TW_UINT32 Id; /* given by the source manager */
    TW_VERSION Version;
    TW_UINT16 ProtocolMajor;
    TW_UINT16 ProtocolMinor;
    TW_UINT32 SupportedGroups; /* DG_ bits and DF_ flags */
    TW_STR32 Manufacturer;
    TW_STR32 ProductFamily;
    TW_STR32 ProductName;
} TW_IDENTITY;

/* ---- Capability containers ---- */

typedef struct TW_CAPABILITY {
    TW_UINT16 Cap;
    TW_UINT16 ConType; /* TWON_ */
    TW_HANDLE hContainer;
} TW_CAPABILITY;

typedef struct TW_ONEVALUE {
    TW_UINT16 ItemType; /* TWTY_ */
    TW_UINT32 Item;     /* items of 4 bytes or less, from its first byte */
} TW_ONEVALUE;

typedef struct TW_ENUMERATION {
    TW_UINT16 ItemType;
    TW_UINT32 NumItems;
    TW_UINT32 CurrentIndex;
    TW_UINT32 DefaultIndex;
    TW_UINT8 ItemList[1]; /* NumItems items of the type's size */
} TW_ENUMERATION;

typedef struct TW_RANGE {
    TW_UINT16 ItemType;
    TW_UINT32 MinValue;
    TW_UINT32 MaxValue;
    TW_UINT32 StepSize;
    TW_UINT32 DefaultValue;
    TW_UINT32 CurrentValue;
} TW_RANGE;

typedef struct TW_ARRAY {
    TW_UINT16 ItemType;
    TW_UINT32 NumItems;
    TW_UINT8 ItemList[1];
} TW_ARRAY;

/* ---- Session ---- */

typedef struct TW_STATUS {
    TW_UINT16 ConditionCode; /* TWCC_ */
    TW_UINT16 Data;          /* reserved in 1.x; TW_STATUSUTF8 reads it in 2.x */
} TW_STATUS;

typedef struct TW_USERINTERFACE {
    TW_BOOL ShowUI;
    TW_BOOL ModalUI;
    TW_HANDLE hParent;
} TW_USERINTERFACE;

typedef struct TW_PENDINGXFERS {
    TW_UINT16 Count; /* 0xFFFF (-1): an unknown number, as from a feeder */
    TW_UINT32 EOJ;   /* reserved without job control */
} TW_PENDINGXFERS;

typedef struct TW_EVENT {
    TW_MEMREF pEvent;    /* the platform's message, on Windows a MSG * */
    TW_UINT16 TWMessage; /* out: MSG_XFERREADY, MSG_CLOSEDSREQ or MSG_NULL */
} TW_EVENT;

/* ---- Image information and transfers ---- */

typedef struct TW_IMAGEINFO {
    TW_FIX32 XResolution;
    TW_FIX32 YResolution;
    TW_INT32 ImageWidth;  /* pixels */
    TW_INT32 ImageLength; /* rows */
    TW_INT16 SamplesPerPixel;
    TW_INT16 BitsPerSample[8];
    TW_INT16 BitsPerPixel;
    TW_BOOL Planar;
    TW_INT16 PixelType;    /* TWPT_ */
    TW_UINT16 Compression; /* TWCP_ */
} TW_IMAGEINFO;

typedef struct TW_IMAGELAYOUT {
    TW_FRAME Frame;
    TW_UINT32 DocumentNumber;
    TW_UINT32 PageNumber;
    TW_UINT32 FrameNumber;
} TW_IMAGELAYOUT;

typedef struct TW_SETUPMEMXFER {
    TW_UINT32 MinBufSize;
    TW_UINT32 MaxBufSize;
    TW_UINT32 Preferred;
} TW_SETUPMEMXFER;

typedef struct TW_MEMORY {
    TW_UINT32 Flags; /* TWMF_ */
    TW_UINT32 Length;
    TW_MEMREF TheMem; /* a pointer or a handle, as Flags say */
} TW_MEMORY;

typedef struct TW_IMAGEMEMXFER {
    TW_UINT16 Compression;
    TW_UINT32 BytesPerRow;
    TW_UINT32 Columns;
    TW_UINT32 Rows;
    TW_UINT32 XOffset;
    TW_UINT32 YOffset;
    TW_UINT32 BytesWritten;
    TW_MEMORY Memory;
} TW_IMAGEMEMXFER;

typedef struct TW_SETUPFILEXFER {
    TW_STR255 FileName;
    TW_UINT16 Format; /* TWFF_ */
    TW_INT16 VRefNum; /* the Mac's; unused elsewhere */
} TW_SETUPFILEXFER;

/* ---- The source manager's entry points (TWAIN 2.x) ---- */

typedef TW_UINT16(TW_CALLINGSTYLE *DSMENTRYPROC)(TW_IDENTITY *pOrigin, TW_IDENTITY *pDest,
                                                 TW_UINT32 DG, TW_UINT16 DAT, TW_UINT16 MSG,
                                                 TW_MEMREF pData);
typedef TW_HANDLE(TW_CALLINGSTYLE *DSM_MEMALLOCATE)(TW_UINT32 size);
typedef void(TW_CALLINGSTYLE *DSM_MEMFREE)(TW_HANDLE handle);
typedef TW_MEMREF(TW_CALLINGSTYLE *DSM_MEMLOCK)(TW_HANDLE handle);
typedef void(TW_CALLINGSTYLE *DSM_MEMUNLOCK)(TW_HANDLE handle);

typedef struct TW_ENTRYPOINT {
    TW_UINT32 Size; /* sizeof(TW_ENTRYPOINT) */
    DSMENTRYPROC DSM_Entry;
    DSM_MEMALLOCATE DSM_MemAllocate;
    DSM_MEMFREE DSM_MemFree;
    DSM_MEMLOCK DSM_MemLock;
    DSM_MEMUNLOCK DSM_MemUnlock;
} TW_ENTRYPOINT;

typedef struct TW_CALLBACK {
    TW_MEMREF CallBackProc;
    TW_UINT32 RefCon;
    TW_INT16 Message;
} TW_CALLBACK;

typedef struct TW_CALLBACK2 {
    TW_MEMREF CallBackProc;
    TW_UINTPTR RefCon;
    TW_INT16 Message;
} TW_CALLBACK2;

#pragma pack(pop)

/* ---- Data groups and their flags ---- */
#define DG_CONTROL 0x0001u
#define DG_IMAGE 0x0002u
#define DG_AUDIO 0x0004u
#define DF_DSM2 0x10000000u
#define DF_APP2 0x20000000u
#define DF_DS2 0x40000000u

/* ---- Data argument types ---- */
#define DAT_NULL 0x0000u
#define DAT_CAPABILITY 0x0001u
#define DAT_EVENT 0x0002u
#define DAT_IDENTITY 0x0003u
#define DAT_PARENT 0x0004u
#define DAT_PENDINGXFERS 0x0005u
#define DAT_SETUPMEMXFER 0x0006u
#define DAT_SETUPFILEXFER 0x0007u
#define DAT_STATUS 0x0008u
#define DAT_USERINTERFACE 0x0009u
#define DAT_XFERGROUP 0x000au
#define DAT_CUSTOMDSDATA 0x000cu
#define DAT_DEVICEEVENT 0x000du
#define DAT_FILESYSTEM 0x000eu
#define DAT_PASSTHRU 0x000fu
#define DAT_CALLBACK 0x0010u
#define DAT_STATUSUTF8 0x0011u
#define DAT_CALLBACK2 0x0012u
#define DAT_IMAGEINFO 0x0101u
#define DAT_IMAGELAYOUT 0x0102u
#define DAT_IMAGEMEMXFER 0x0103u
#define DAT_IMAGENATIVEXFER 0x0104u
#define DAT_IMAGEFILEXFER 0x0105u
#define DAT_CIECOLOR 0x0106u
#define DAT_GRAYRESPONSE 0x0107u
#define DAT_RGBRESPONSE 0x0108u
#define DAT_JPEGCOMPRESSION 0x0109u
#define DAT_PALETTE8 0x010au
#define DAT_EXTIMAGEINFO 0x010bu
#define DAT_ENTRYPOINT 0x0403u

/* ---- Messages ---- */
#define MSG_NULL 0x0000u
#define MSG_GET 0x0001u
#define MSG_GETCURRENT 0x0002u
#define MSG_GETDEFAULT 0x0003u
#define MSG_GETFIRST 0x0004u
#define MSG_GETNEXT 0x0005u
#define MSG_SET 0x0006u
#define MSG_RESET 0x0007u
#define MSG_QUERYSUPPORT 0x0008u
#define MSG_GETHELP 0x0009u
#define MSG_GETLABEL 0x000au
#define MSG_GETLABELENUM 0x000bu
#define MSG_SETCONSTRAINT 0x000cu
#define MSG_XFERREADY 0x0101u
#define MSG_CLOSEDSREQ 0x0102u
#define MSG_CLOSEDSOK 0x0103u
#define MSG_DEVICEEVENT 0x0104u
#define MSG_OPENDSM 0x0301u
#define MSG_CLOSEDSM 0x0302u
#define MSG_OPENDS 0x0401u
#define MSG_CLOSEDS 0x0402u
#define MSG_USERSELECT 0x0403u
#define MSG_DISABLEDS 0x0501u
#define MSG_ENABLEDS 0x0502u
#define MSG_ENABLEDSUIONLY 0x0503u
#define MSG_PROCESSEVENT 0x0601u
#define MSG_ENDXFER 0x0701u
#define MSG_STOPFEEDER 0x0702u
#define MSG_REGISTER_CALLBACK 0x0902u
#define MSG_RESETALL 0x0a01u

/* ---- Return codes ---- */
#define TWRC_SUCCESS 0u
#define TWRC_FAILURE 1u
#define TWRC_CHECKSTATUS 2u
#define TWRC_CANCEL 3u
#define TWRC_DSEVENT 4u
#define TWRC_NOTDSEVENT 5u
#define TWRC_XFERDONE 6u
#define TWRC_ENDOFLIST 7u
#define TWRC_INFONOTSUPPORTED 8u
#define TWRC_DATANOTAVAILABLE 9u
#define TWRC_BUSY 10u
#define TWRC_SCANNERLOCKED 11u

/* ---- Condition codes ---- */
#define TWCC_SUCCESS 0u
#define TWCC_BUMMER 1u
#define TWCC_LOWMEMORY 2u
#define TWCC_NODS 3u
#define TWCC_MAXCONNECTIONS 4u
#define TWCC_OPERATIONERROR 5u
#define TWCC_BADCAP 6u
#define TWCC_BADPROTOCOL 9u
#define TWCC_BADVALUE 10u
#define TWCC_SEQERROR 11u
#define TWCC_BADDEST 12u
#define TWCC_CAPUNSUPPORTED 13u
#define TWCC_CAPBADOPERATION 14u
#define TWCC_CAPSEQERROR 15u
#define TWCC_DENIED 16u
#define TWCC_FILEEXISTS 17u
#define TWCC_FILENOTFOUND 18u
#define TWCC_NOTEMPTY 19u
#define TWCC_PAPERJAM 20u
#define TWCC_PAPERDOUBLEFEED 21u
#define TWCC_FILEWRITEERROR 22u
#define TWCC_CHECKDEVICEONLINE 23u
#define TWCC_INTERLOCK 24u
#define TWCC_DAMAGEDCORNER 25u
#define TWCC_FOCUSERROR 26u
#define TWCC_DOCTOOLIGHT 27u
#define TWCC_DOCTOODARK 28u
#define TWCC_NOMEDIA 29u

/* ---- Container types ---- */
#define TWON_ARRAY 3u
#define TWON_ENUMERATION 4u
#define TWON_ONEVALUE 5u
#define TWON_RANGE 6u
#define TWON_DONTCARE16 0xffffu
#define TWON_DONTCARE32 0xffffffffu
#define TWON_PROTOCOLMAJOR 2u
#define TWON_PROTOCOLMINOR 2u

/* ---- Item types ---- */
#define TWTY_INT8 0x0000u
#define TWTY_INT16 0x0001u
#define TWTY_INT32 0x0002u
#define TWTY_UINT8 0x0003u
#define TWTY_UINT16 0x0004u
#define TWTY_UINT32 0x0005u
#define TWTY_BOOL 0x0006u
#define TWTY_FIX32 0x0007u
#define TWTY_FRAME 0x0008u
#define TWTY_STR32 0x0009u
#define TWTY_STR64 0x000au
#define TWTY_STR128 0x000bu
#define TWTY_STR255 0x000cu
#define TWTY_HANDLE 0x000fu

/* ---- Capabilities ---- */
#define CAP_XFERCOUNT 0x0001u
#define ICAP_COMPRESSION 0x0100u
#define ICAP_PIXELTYPE 0x0101u
#define ICAP_UNITS 0x0102u
#define ICAP_XFERMECH 0x0103u
#define CAP_FEEDERENABLED 0x1002u
#define CAP_FEEDERLOADED 0x1003u
#define CAP_SUPPORTEDCAPS 0x1005u
#define CAP_INDICATORS 0x100bu
#define CAP_UICONTROLLABLE 0x100eu
#define CAP_DEVICEONLINE 0x100fu
#define CAP_DUPLEX 0x1012u
#define CAP_DUPLEXENABLED 0x1013u
#define ICAP_BRIGHTNESS 0x1101u
#define ICAP_IMAGEFILEFORMAT 0x110cu
#define ICAP_PHYSICALWIDTH 0x1111u
#define ICAP_PHYSICALHEIGHT 0x1112u
#define ICAP_FRAMES 0x1114u
#define ICAP_XRESOLUTION 0x1118u
#define ICAP_YRESOLUTION 0x1119u
#define ICAP_BITDEPTH 0x112bu

/* ---- Capability values ---- */
#define TWPT_BW 0u
#define TWPT_GRAY 1u
#define TWPT_RGB 2u
#define TWSX_NATIVE 0u
#define TWSX_FILE 1u
#define TWSX_MEMORY 2u
#define TWUN_INCHES 0u
#define TWUN_CENTIMETERS 1u
#define TWUN_PICAS 2u
#define TWUN_POINTS 3u
#define TWUN_TWIPS 4u
#define TWUN_PIXELS 5u
#define TWUN_MILLIMETERS 6u
#define TWFF_TIFF 0u
#define TWFF_PICT 1u
#define TWFF_BMP 2u
#define TWCP_NONE 0u
#define TWDX_NONE 0u
#define TWDX_1PASSDUPLEX 1u
#define TWDX_2PASSDUPLEX 2u

/* MSG_QUERYSUPPORT's answer: the messages a capability takes. */
#define TWQC_GET 0x0001u
#define TWQC_SET 0x0002u
#define TWQC_GETDEFAULT 0x0004u
#define TWQC_GETCURRENT 0x0008u
#define TWQC_RESET 0x0010u

/* TW_MEMORY's Flags: who owns the memory and what TheMem holds. */
#define TWMF_APPOWNS 0x0001u
#define TWMF_DSMOWNS 0x0002u
#define TWMF_DSOWNS 0x0004u
#define TWMF_POINTER 0x0008u
#define TWMF_HANDLE 0x0010u

/* TW_VERSION's Language and Country. */
#define TWLG_ENGLISH_USA 13u
#define TWCY_USA 1u

/* ---- Sizes the standard fixes ---- */
TW_STATIC_ASSERT(sizeof(TW_FIX32) == 4, "TW_FIX32 is 4 bytes");
TW_STATIC_ASSERT(sizeof(TW_FRAME) == 16, "TW_FRAME is 16 bytes");
TW_STATIC_ASSERT(sizeof(TW_VERSION) == 42, "TW_VERSION is 42 bytes");
TW_STATIC_ASSERT(sizeof(TW_IDENTITY) == 156, "TW_IDENTITY is 156 bytes");
TW_STATIC_ASSERT(offsetof(TW_IDENTITY, ProtocolMajor) == 46, "TW_IDENTITY layout");
TW_STATIC_ASSERT(offsetof(TW_IDENTITY, Manufacturer) == 54, "TW_IDENTITY layout");
TW_STATIC_ASSERT(sizeof(TW_ONEVALUE) == 6, "TW_ONEVALUE is 6 bytes");
TW_STATIC_ASSERT(offsetof(TW_ONEVALUE, Item) == 2, "TW_ONEVALUE layout");
TW_STATIC_ASSERT(offsetof(TW_ENUMERATION, ItemList) == 14, "TW_ENUMERATION layout");
TW_STATIC_ASSERT(sizeof(TW_RANGE) == 22, "TW_RANGE is 22 bytes");
TW_STATIC_ASSERT(offsetof(TW_ARRAY, ItemList) == 6, "TW_ARRAY layout");
TW_STATIC_ASSERT(sizeof(TW_STATUS) == 4, "TW_STATUS is 4 bytes");
TW_STATIC_ASSERT(sizeof(TW_PENDINGXFERS) == 6, "TW_PENDINGXFERS is 6 bytes");
TW_STATIC_ASSERT(sizeof(TW_IMAGEINFO) == 42, "TW_IMAGEINFO is 42 bytes");
TW_STATIC_ASSERT(offsetof(TW_IMAGEINFO, BitsPerPixel) == 34, "TW_IMAGEINFO layout");
TW_STATIC_ASSERT(sizeof(TW_IMAGELAYOUT) == 28, "TW_IMAGELAYOUT is 28 bytes");
TW_STATIC_ASSERT(sizeof(TW_SETUPMEMXFER) == 12, "TW_SETUPMEMXFER is 12 bytes");
TW_STATIC_ASSERT(sizeof(TW_SETUPFILEXFER) == 260, "TW_SETUPFILEXFER is 260 bytes");
TW_STATIC_ASSERT(offsetof(TW_IMAGEMEMXFER, Memory) == 26, "TW_IMAGEMEMXFER layout");
/* With a pointer or handle: 32-bit sizes, and the same packing elsewhere. */
#define TW_POINTER_SIZE sizeof(void *)
TW_STATIC_ASSERT(sizeof(TW_CAPABILITY) == 4 + TW_POINTER_SIZE, "TW_CAPABILITY: 8 in 32 bits");
TW_STATIC_ASSERT(sizeof(TW_USERINTERFACE) == 4 + TW_POINTER_SIZE, "TW_USERINTERFACE: 8 in 32 bits");
TW_STATIC_ASSERT(sizeof(TW_EVENT) == TW_POINTER_SIZE + 2, "TW_EVENT: 6 in 32 bits");
TW_STATIC_ASSERT(sizeof(TW_MEMORY) == 8 + TW_POINTER_SIZE, "TW_MEMORY: 12 in 32 bits");
TW_STATIC_ASSERT(sizeof(TW_IMAGEMEMXFER) == 34 + TW_POINTER_SIZE, "TW_IMAGEMEMXFER: 38 in 32 bits");
TW_STATIC_ASSERT(sizeof(TW_ENTRYPOINT) == 4 + 5 * TW_POINTER_SIZE, "TW_ENTRYPOINT: 24 in 32 bits");
TW_STATIC_ASSERT(sizeof(TW_CALLBACK) == TW_POINTER_SIZE + 6, "TW_CALLBACK: 10 in 32 bits");
TW_STATIC_ASSERT(sizeof(TW_CALLBACK2) == 2 * TW_POINTER_SIZE + 2, "TW_CALLBACK2: 10 in 32 bits");

#ifdef __cplusplus
}
#endif

#endif
