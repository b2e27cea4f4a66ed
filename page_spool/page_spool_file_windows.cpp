// The page spool's file on Windows: made with CREATE_NEW under a fresh name,
// shared with nobody, admitting the process's user alone, and deleted by the
// system when its last handle closes (FILE_FLAG_DELETE_ON_CLOSE), also when
// the process is ended. FILE_ATTRIBUTE_TEMPORARY keeps it in the cache where
// memory allows. The handle is then handed to the C runtime's stream.
#include "page_spool_file.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <io.h>
#include <vector>

#include "host/win32.h"

namespace {

// The system's text for error, with its number.
std::string ErrorText(DWORD error)
{
    char text[256] = {};
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                  nullptr, error, 0, text, sizeof text, nullptr);
    while (length > 0 && (text[length - 1] == '\r' || text[length - 1] == '\n' ||
                          text[length - 1] == ' ' || text[length - 1] == '.'))
        text[--length] = 0;
    return (length > 0 ? std::string(text) + " " : std::string()) + "(error " +
           std::to_string(error) + ")";
}

std::wstring WideOf(const std::string &text)
{
    const int units = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
    if (units <= 0)
        return std::wstring();
    std::wstring wide(static_cast<size_t>(units), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, &wide[0], units);
    wide.resize(static_cast<size_t>(units) - 1);
    return wide;
}

std::string NarrowOf(const std::wstring &wide)
{
    const int bytes =
        WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0)
        return std::string();
    std::string text(static_cast<size_t>(bytes), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, &text[0], bytes, nullptr, nullptr);
    text.resize(static_cast<size_t>(bytes) - 1);
    return text;
}

// A security descriptor whose protected DACL (nothing inherited from the
// folder) allows the process's user everything and nobody else anything.
class OwnerOnlySecurity {
public:
    // False (GetLastError set) when the token's user cannot be read.
    bool Make()
    {
        HANDLE token = nullptr;
        if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
            return false;
        DWORD size = 0;
        GetTokenInformation(token, TokenUser, nullptr, 0, &size);
        user_.assign(size, 0);
        const bool read =
            size > 0 && GetTokenInformation(token, TokenUser, user_.data(), size, &size) != 0;
        CloseHandle(token);
        if (!read)
            return false;
        PSID sid = reinterpret_cast<TOKEN_USER *>(user_.data())->User.Sid;
        const DWORD aclSize = sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) + GetLengthSid(sid);
        acl_.assign(aclSize, 0);
        PACL acl = reinterpret_cast<PACL>(acl_.data());
        if (!InitializeAcl(acl, aclSize, ACL_REVISION) ||
            !AddAccessAllowedAce(acl, ACL_REVISION, GENERIC_ALL, sid) ||
            !InitializeSecurityDescriptor(&descriptor_, SECURITY_DESCRIPTOR_REVISION) ||
            !SetSecurityDescriptorDacl(&descriptor_, TRUE, acl, FALSE) ||
            !SetSecurityDescriptorControl(&descriptor_, SE_DACL_PROTECTED, SE_DACL_PROTECTED))
            return false;
        attributes_.nLength = sizeof attributes_;
        attributes_.lpSecurityDescriptor = &descriptor_;
        attributes_.bInheritHandle = FALSE;
        return true;
    }
    SECURITY_ATTRIBUTES *attributes() { return &attributes_; }

private:
    std::vector<uint8_t> user_;  // TOKEN_USER and its SID
    std::vector<uint8_t> acl_;
    SECURITY_DESCRIPTOR descriptor_ = {};
    SECURITY_ATTRIBUTES attributes_ = {};
};

// A name no other spool file of this process, or of a process alive now,
// has had: the process, a count and the time.
std::wstring FreshName()
{
    static std::atomic<unsigned> count{0};
    return L"quarto-page-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
           std::to_wstring(count.fetch_add(1)) + L"-" + std::to_wstring(GetTickCount64()) + L".tmp";
}

}  // namespace

std::FILE *OpenSpoolFile(const std::string &folder, std::string *problem)
{
    std::wstring base;
    if (folder.empty()) {
        wchar_t temporary[MAX_PATH + 1] = {};
        const DWORD length = GetTempPathW(MAX_PATH + 1, temporary);
        if (length == 0 || length > MAX_PATH) {
            *problem = "cannot find the temporary folder: " + ErrorText(GetLastError());
            return nullptr;
        }
        base.assign(temporary, length);
    } else {
        base = WideOf(folder);
    }
    const std::string shown = folder.empty() ? NarrowOf(base) : folder;
    if (!base.empty() && base.back() != L'\\' && base.back() != L'/')
        base += L'\\';

    OwnerOnlySecurity security;
    if (!security.Make()) {
        *problem = "cannot make a temporary file in " + shown + ": " + ErrorText(GetLastError());
        return nullptr;
    }
    HANDLE handle = INVALID_HANDLE_VALUE;
    DWORD error = ERROR_FILE_EXISTS;
    // Another file may hold a fresh name already (one left by a process of the
    // same number that was ended): try the next.
    for (int attempt = 0; attempt < 100 && handle == INVALID_HANDLE_VALUE &&
                          (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS);
         ++attempt) {
        const std::wstring path = base + FreshName();
        handle =
            CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, security.attributes(),
                        CREATE_NEW, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (handle == INVALID_HANDLE_VALUE)
            error = GetLastError();
    }
    if (handle == INVALID_HANDLE_VALUE) {
        *problem = "cannot make a temporary file in " + shown + ": " + ErrorText(error);
        return nullptr;
    }
    const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDWR | _O_BINARY);
    if (descriptor < 0) {
        *problem = "cannot open the temporary file: " + std::string(std::strerror(errno));
        CloseHandle(handle);
        return nullptr;
    }
    std::FILE *file = _fdopen(descriptor, "w+b");
    if (file == nullptr) {
        *problem = "cannot open the temporary file: " + std::string(std::strerror(errno));
        _close(descriptor);  // closes the handle, and so deletes the file
    }
    return file;
}

bool SeekSpoolFile(std::FILE *file, uint64_t offset)
{
    return _fseeki64(file, static_cast<__int64>(offset), SEEK_SET) == 0;
}
