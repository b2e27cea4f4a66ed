// The store of Windows: the Credential Manager, one generic credential per
// device host, named "quarto:HOST" (host in lower case), holding the user
// name and the password's bytes.
#include "credential_store.h"

#include <windows.h>
#include <wincred.h>

#include <string>

namespace {

constexpr char kCredentialManagerName[] = "the Windows Credential Manager";

std::string Lower(std::string text)
{
    for (char &c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

std::wstring Wide(const std::string &text)
{
    if (text.empty())
        return std::wstring();
    // The first call only measures and the second converts. The length is passed explicitly, so no
    // terminator is counted. A failed conversion gives an empty string.
    const int length =
        MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(length > 0 ? length : 0), L'\0');
    if (length > 0)
        MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), &wide[0],
                            length);
    return wide;
}

// Lookup, store and forget all build the name here, so "Printer" and "printer" reach the same
// credential.
std::wstring TargetName(const std::string &host)
{
    return Wide("quarto:" + Lower(host));
}

std::string ErrorText(const char *what, DWORD error)
{
    return std::string(what) + " (Windows error " + std::to_string(error) + ")";
}

}  // namespace

LookupOutcome LookupStoredPassword(const std::string &host, const std::string &user,
                                   SecretText *password, std::string *problem)
{
    password->Clear();
    PCREDENTIALW credential = nullptr;
    if (!CredReadW(TargetName(host).c_str(), CRED_TYPE_GENERIC, 0, &credential)) {
        const DWORD error = GetLastError();
        // Both cases return NotFound; *problem is filled only when the cause is something other
        // than a missing credential.
        if (error != ERROR_NOT_FOUND)
            *problem = ErrorText("the Credential Manager cannot be read", error);
        return LookupOutcome::NotFound;
    }
    LookupOutcome outcome = LookupOutcome::NotFound;
    // The name holds only the host, so the stored user has to be compared here. A login of another
    // user counts as not found.
    if (credential->UserName != nullptr && Wide(user) == credential->UserName) {
        password->Assign(reinterpret_cast<const char *>(credential->CredentialBlob),
                         credential->CredentialBlobSize);
        outcome = LookupOutcome::Found;
    }
    // The wipe has to come after Assign has taken the bytes and before CredFree gives the memory
    // back.
    if (credential->CredentialBlob != nullptr)
        WipeBytes(credential->CredentialBlob, credential->CredentialBlobSize);
    CredFree(credential);
    return outcome;
}

bool StorePassword(const std::string &host, const std::string &user, const SecretText &password,
                   std::string *where, std::string *problem)
{
    if (host.empty() || user.empty()) {
        *problem = "an empty host or user name cannot be stored";
        return false;
    }
    // The structure below holds pointers into these strings, so they must live until CredWriteW
    // returns. They are not const because its fields are pointers to writable text.
    std::wstring target = TargetName(host), userName = Wide(user);
    std::wstring comment = Wide("Quarto device login: " + user + " at " + Lower(host));
    // A writable copy, since CredentialBlob is not a pointer to const; it is wiped as soon as the
    // write is over.
    std::string blob(password.c_str(), password.size());
    CREDENTIALW credential;
    // Fields not set below must be zero or null rather than leftover stack contents.
    ZeroMemory(&credential, sizeof credential);
    credential.Type = CRED_TYPE_GENERIC;
    credential.TargetName = &target[0];
    credential.Comment = &comment[0];
    credential.UserName = &userName[0];
    credential.CredentialBlobSize = static_cast<DWORD>(blob.size());
    credential.CredentialBlob = blob.empty() ? nullptr : reinterpret_cast<LPBYTE>(&blob[0]);
    // The credential outlasts the logon session and is visible to the same user's later sessions
    // on this computer, but not on others.
    credential.Persist = CRED_PERSIST_LOCAL_MACHINE;
    // With flags 0, a credential of the same name and type is replaced, its user name included,
    // which keeps one login per host.
    const BOOL written = CredWriteW(&credential, 0);
    // Read before anything else can change the thread's last error; it is used only when the write
    // failed.
    const DWORD error = GetLastError();
    WipeString(&blob);
    if (!written) {
        *problem = ErrorText("the Credential Manager refused the credential", error);
        return false;
    }
    *where = kCredentialManagerName;
    return true;
}

bool ForgetPasswords(const std::string &host, int *forgotten, std::string *where,
                     std::string *problem)
{
    *forgotten = 0;
    *where = kCredentialManagerName;
    // No user is compared, so the host's login goes whoever it belongs to. There is one credential
    // per host, so the count is at most 1.
    if (CredDeleteW(TargetName(host).c_str(), CRED_TYPE_GENERIC, 0)) {
        *forgotten = 1;
        return true;
    }
    const DWORD error = GetLastError();
    // Nothing stored is a success, with *forgotten still 0.
    if (error == ERROR_NOT_FOUND)
        return true;
    *problem = ErrorText("the Credential Manager cannot remove the credential", error);
    return false;
}
