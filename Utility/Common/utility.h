// CUtility: host utility routines. The time stamp routines live in
// Utility/Common and are part of every library; the others belong to Tolvex.
#ifndef QUARTO_COMMON_UTILITY_H
#define QUARTO_COMMON_UTILITY_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "host/win32.h"

// The time stamp's source: local time, tenth = milliseconds / 100.
struct LocalTime {
    int16_t year;
    int16_t month;
    int16_t day;
    int16_t hour;
    int16_t minute;
    int16_t sec;
    int16_t tenth;
};

// Records of the routines that belong to Tolvex (utility_records.h there).
struct DDF_DATA;
struct DDF_DATA2;
struct STRINGDATA;
struct RegMultiStr;
struct RAMSize;
struct HDDSize;
struct NIC_ADDRESS;
struct IP_INF;

// Static routines on the host, cdecl. Every routine keeps no state and takes
// no lock; any may run on any thread. The time stamp routines and
// getRegStrData are in every library; the others are Tolvex's, with their
// contracts in Utility/Twain/Tolvex/utility_records.h.
class CUtility {
public:
    // Fills lt from the host's local time (the day of the week is dropped,
    // tenth = milliseconds / 100); returns 0. A null lt is left alone.
    static int getLocalTime(LocalTime *lt);
    // "YYYY-MM-DD hh:mm:ss", zero-padded: 19 characters for a four-digit
    // year; never more than 19 (wider numbers are cut at the end).
    static std::string MakeDateTime(int year, int month, int day, int hour, int minute, int sec);

    // Reads the REG_SZ value szName of hRoot\szSubKey (opened with KEY_READ
    // and closed again) into szData, which holds dataCapacity bytes; the text
    // is NUL-terminated there. 0 on success; 1 on failure, with szData
    // untouched and the thread's last error set: the open's or the query's
    // code (ERROR_MORE_DATA for a value above 512 bytes), ERROR_INVALID_DATA
    // for a type other than REG_SZ, ERROR_MORE_DATA for a text that does not
    // fit dataCapacity with its NUL, ERROR_INVALID_PARAMETER for a null szData
    // or a capacity of 0. Blocks only on the registry.
    static int32_t getRegStrData(HKEY hRoot, const char *szSubKey, const char *szName, char *szData,
                                 size_t dataCapacity);

    // Device data files.
    static int32_t GetDDFData2(const char *inKey, const char *inFileName, DDF_DATA2 *ddf);
    static int32_t startsWithEx(const char *str, const char *key);
    static int32_t getValueEx(const char *str, char *value);
    static int32_t GetDDFData(const char *inKey, const char *inFileName, DDF_DATA *ddf);

    // Record files.
    static int32_t GetDataFile(const char *inFileName, int32_t inNum, STRINGDATA *outData);
    static int32_t GetDataNum(const char *inFileName);

    // Registry values.
    static int32_t getRegIntData(HKEY hRoot, const char *szSubKey, const char *szName,
                                 uint32_t *dwData);
    static int32_t getRegMultiStrData(HKEY hRoot, const char *szSubKey, const char *szName,
                                      RegMultiStr *rms);
    static int32_t setRegStrData(HKEY hRoot, const char *szSubKey, const char *szName,
                                 const char *szData);

    // Network cards.
    static int32_t getNumNIC(uint32_t *dwNumIndex);
    static int32_t getServiceName(uint32_t uiNicID, char *szServiceName);
    static int32_t getDHCPEnable(int32_t *state, NIC_ADDRESS *na);
    static int32_t getNicDHCPAddress(const char *szName, NIC_ADDRESS *na);
    static int32_t getNicAddress(const char *szName, NIC_ADDRESS *na);
    static int32_t getIpInf(IP_INF *ipinf);

    // Memory and disks.
    static int32_t getRAMSize(RAMSize *ram);
    static int32_t getHDDSize(HDDSize *hdd);

    // Shared memory, file mappings and processes.
    static void *CreateSharedMemory(uint32_t inSize, const char *inFileName,
                                    const char *inMutexName, HANDLE *outMappingHandle,
                                    HANDLE *outMutex);
    static void ReleaseSharedMemory(void *inMapView, HANDLE inMappingHandle, HANDLE inMutex);
    static void *OpenMapViewOfFile(const char *inFileName, const char *inMapName, HANDLE *outHFile,
                                   HANDLE *outHMap);
    static void CloseMapViewOfFile(void *inMap, HANDLE inHFile, HANDLE inHMap);
    static int32_t ExecProcess(const char *inCmd);
};

#endif
