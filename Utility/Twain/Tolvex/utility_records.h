// The records of CUtility's host routines and the contracts of the routines
// that belong to Tolvex (declared with the class in utility.h). The formats of
// the files they read are in docs/configuration.md, the host's side in
// docs/host-utilities.md.
//
// Results: where a routine gives 0/1, 0 is success and 1 failure. The
// registry routines then leave the failing call's code as the thread's last
// error (ERROR_INVALID_DATA for a value of the wrong type); the network card
// routines leave 1 there. Texts handed to the caller (DDF_DATA, RegMultiStr)
// are allocated with std::malloc: free each text and the array with
// std::free.
#ifndef TOLVEX_UTILITY_RECORDS_H
#define TOLVEX_UTILITY_RECORDS_H

#include <cstdint>

#include "utility.h"

// ---- Device data files ----
//
// GetDDFData2(inKey, inFileName, ddf): the values of key inKey in the device
// data file inFileName (a Windows path; mapped on other hosts, see
// host/file_stream.h), in file order, into *ddf: key (inKey's first 63
// characters), count and the first kDDFMaxValues values, each cut to 127
// characters. 0 when at least one value was found; 1 for a null inKey or ddf
// (nothing changed), a file that does not open or no value (count 0).
//
// startsWithEx(str, key): 1 when the line str begins with key directly
// followed by ":", else 0 (also for a null argument).
//
// getValueEx(str, value): the value of the data line str into value, which
// holds kDDFValueCapacity bytes: after the first ":" and the blanks behind
// it, up to the next ";". 1 when copied (a value of more than 511 characters
// keeps its first 511); 0, value untouched, when the line has no ":", ends
// before a value or has no closing ";".
//
// GetDDFData(inKey, inFileName, ddf): as GetDDFData2 without the count
// bound: key = inKey (the pointer, not copied), values an allocated array of
// count allocated texts (each at most 511 characters). 1 with values null and
// count 0 when nothing was found or memory ran out.
constexpr int32_t kDDFKeyCapacity = 64;
constexpr int32_t kDDFMaxValues = 48;
constexpr int32_t kDDFValueSize = 128;
constexpr int32_t kDDFValueCapacity = 512;
// Lines are read with a buffer of this size (1023 characters and the line
// end); a longer line is skipped whole.
constexpr int32_t kDataFileLineCapacity = 1024;

struct DDF_DATA {
    const char *key;
    int32_t count;
    char **values;
};

struct DDF_DATA2 {
    char key[kDDFKeyCapacity];
    int32_t count;
    char values[kDDFMaxValues][kDDFValueSize];
};

// ---- Record files ----
//
// GetDataNum(inFileName): the number of records of the record file (lines
// not skipped, empty lines included); 0 when it does not open.
//
// GetDataFile(inFileName, inNum, outData): reads the first inNum records into
// outData[0..inNum): fields split at ":", tab and line feed (a run counts as
// one); at most kRecordMaxFields fields, each cut to kRecordFieldSize - 1
// characters; further fields of the line are dropped. Returns the number of
// records read; 0 for a file that does not open, a null outData or inNum <= 0.
constexpr int32_t kRecordMaxFields = 25;
constexpr int32_t kRecordFieldSize = 129;

struct STRINGDATA {
    int32_t count;
    char fields[kRecordMaxFields][kRecordFieldSize];
};

// ---- Registry values ----
//
// getRegIntData: the REG_DWORD value into *dwData (untouched on failure).
// getRegMultiStrData: a REG_MULTI_SZ value of at most kRegMultiStrCapacity
// bytes split at every NUL into allocated texts (the closing NUL gives a last,
// empty text); *rms untouched on failure. setRegStrData: creates the key when
// needed and writes szData as REG_SZ with its NUL.
constexpr uint32_t kRegMultiStrCapacity = 256;

struct RegMultiStr {
    char **strings;
    int32_t count;
};

// ---- Network cards ----
//
// The cards are the subkeys of HKEY_LOCAL_MACHINE kNetworkCardsKey in the
// registry's order; nicIndex is the position. Each names its TCP/IP key
// kTcpipInterfacesKey + "\\" + its "ServiceName".
// getNumNIC: their number ("Error in RegQueryInfoKey\n" on the standard output
// when the list cannot be asked). getServiceName: the card's "ServiceName"
// into szServiceName (kServiceNameCapacity bytes); 1, buffer untouched, when
// the list, the card or a readable "ServiceName" that fits is missing.
// getDHCPEnable: *state = 1 when "EnableDHCP" reads non-zero, else 0.
// getNicDHCPAddress / getNicAddress: the REG_SZ value, or the first text of
// the REG_MULTI_SZ value, szName into na->address; 1 (address untouched) when
// it is missing or longer than 15 characters. getIpInf: the card's address,
// mask and gateway (DHCP values when "EnableDHCP" is on), "0.0.0.0" for each
// that cannot be read; always 0.
constexpr const char kNetworkCardsKey[] =
    "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\NetworkCards";
constexpr const char kTcpipInterfacesKey[] =
    "SYSTEM\\CurrentControlSet\\Services\\Tcpip\\Parameters\\Interfaces";
constexpr uint32_t kServiceNameCapacity = 256;
constexpr uint32_t kAddressSize = 16;

struct NIC_ADDRESS {
    uint32_t nicIndex;
    char address[kAddressSize];
};

struct IP_INF {
    uint32_t nicIndex;
    uint32_t reserved;  // neither read nor written
    char ipAddress[kAddressSize];
    char subnetMask[kAddressSize];
    char defaultGateway[kAddressSize];
};

// ---- Memory and disks ----
//
// getRAMSize: physical memory in KiB, total and in use (total minus
// available), each at most 0xFFFFFFFF. getHDDSize: drive[i] = "A:" + i; for
// each fixed drive its size and use in MiB (a failing question leaves 0).
// Both give 0.
constexpr int32_t kDriveCount = 26;

struct RAMSize {
    uint32_t totalKB;
    uint32_t usedKB;
};

struct HDDSize {
    char drive[kDriveCount][3];
    uint32_t totalMB[kDriveCount];
    uint32_t usedMB[kDriveCount];
};

// ---- Shared memory, file mappings, processes ----
//
// CreateSharedMemory(inSize, inFileName, inMutexName, outMappingHandle,
// outMutex): creates or opens the named shared memory inFileName of inSize
// bytes (an existing one keeps its own size) and the named mutex inMutexName
// beside it, not owned; both names reach other processes. Returns the mapped
// address with both handles in the out parameters, or null with nothing left
// open (also for a null out parameter). No routine waits on the mutex.
//
// OpenMapViewOfFile(inFileName, inMapName, outHFile, outHMap): opens (or
// creates) the file for reading and writing, not shared, maps all of it and
// returns the address. File open or mapping fails (an empty file cannot be
// mapped): null with both out parameters null and the file left on disk.
// Only the view fails: null with the handles in the out parameters, for
// CloseMapViewOfFile. Writes through the view reach the file.
//
// ReleaseSharedMemory / CloseMapViewOfFile: unmap the address and close the
// handles, each only when it is not null.
//
// ExecProcess(inCmd): starts the command line as a new process (no shell;
// the caller's environment and folder; no handles inherited) and does not
// wait for it. 1 when it started, else 0.

#endif
