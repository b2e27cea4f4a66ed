// CUtility's shared memory with its mutex, and file mappings.
#include "utility_records.h"

void *CUtility::CreateSharedMemory(uint32_t inSize, const char *inFileName, const char *inMutexName,
                                   HANDLE *outMappingHandle, HANDLE *outMutex)
{
    if (outMappingHandle == nullptr || outMutex == nullptr)
        return nullptr;
    // INVALID_HANDLE_VALUE backs the memory with the paging file, so inFileName names the mapping
    // object and no file on disk. A mapping that already has this name is opened instead.
    HANDLE mapping =
        CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, inSize, inFileName);
    if (mapping == nullptr)
        return nullptr;
    // Length 0 maps to the end of the object, whatever size an existing one has.
    void *view = MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0);
    if (view == nullptr) {
        CloseHandle(mapping);
        return nullptr;
    }
    // Made last; the out parameters are written only after it succeeds, so a caller never receives
    // handles that were closed here.
    HANDLE mutex = CreateMutexA(nullptr, FALSE, inMutexName);
    if (mutex == nullptr) {
        UnmapViewOfFile(view);
        CloseHandle(mapping);
        return nullptr;
    }
    *outMappingHandle = mapping;
    *outMutex = mutex;
    return view;
}

void CUtility::ReleaseSharedMemory(void *inMapView, HANDLE inMappingHandle, HANDLE inMutex)
{
    if (inMapView != nullptr)
        UnmapViewOfFile(inMapView);
    if (inMappingHandle != nullptr)
        CloseHandle(inMappingHandle);
    if (inMutex != nullptr)
        CloseHandle(inMutex);
}

void *CUtility::OpenMapViewOfFile(const char *inFileName, const char *inMapName, HANDLE *outHFile,
                                  HANDLE *outHMap)
{
    if (outHFile == nullptr || outHMap == nullptr)
        return nullptr;
    *outHFile = nullptr;
    *outHMap = nullptr;
    if (inFileName == nullptr)
        return nullptr;
    // Share mode 0 makes another open of the file fail while this handle is open.
    HANDLE file = CreateFileA(inFileName, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return nullptr;
    // Over the file's present size: an empty file cannot be mapped.
    HANDLE mapping = CreateFileMappingA(file, nullptr, PAGE_READWRITE, 0, 0, inMapName);
    if (mapping == nullptr) {
        CloseHandle(file);
        return nullptr;
    }
    *outHFile = file;
    *outHMap = mapping;
    // Both handles are already handed out, so a null result here still leaves them for the caller
    // to close. FILE_MAP_WRITE allows reading as well.
    return MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, 0);
}

void CUtility::CloseMapViewOfFile(void *inMap, HANDLE inHFile, HANDLE inHMap)
{
    // Released in reverse order of opening: view, mapping, file.
    if (inMap != nullptr)
        UnmapViewOfFile(inMap);
    if (inHMap != nullptr)
        CloseHandle(inHMap);
    if (inHFile != nullptr)
        CloseHandle(inHFile);
}
