// The output file over the Win32 file API: CreateFileA with share mode 0 is
// how Windows gives one writer the file to itself.
#include "file_output.h"

OutputFile::~OutputFile()
{
    Close();
}

bool OutputFile::Create(const char *path)
{
    if (IsOpen() || path == nullptr) {
        lastError_ = ERROR_INVALID_PARAMETER;
        return false;
    }
    file_ = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                        FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file_ == INVALID_HANDLE_VALUE) {
        lastError_ = GetLastError();
        return false;
    }
    return true;
}

bool OutputFile::Write(const uint8_t *data, uint32_t length)
{
    if (length == 0)
        return true;
    if (!IsOpen()) {
        lastError_ = ERROR_INVALID_HANDLE;
        return false;
    }
    DWORD written = 0;
    if (!WriteFile(file_, data, length, &written, nullptr)) {
        lastError_ = GetLastError();
        return false;
    }
    // A short write without an error is a full disk as well.
    if (written != length) {
        lastError_ = ERROR_DISK_FULL;
        return false;
    }
    return true;
}

bool OutputFile::Close()
{
    if (!IsOpen())
        return true;
    const BOOL closed = CloseHandle(file_);
    file_ = INVALID_HANDLE_VALUE;
    if (!closed) {
        lastError_ = GetLastError();
        return false;
    }
    return true;
}
