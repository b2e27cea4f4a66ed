/*
 * Keeps device logins in a text file and changes it only as a whole. A read opens the file, checks
 * the opened descriptor, takes in the text, parses it and wipes it. An update takes a lock first,
 * runs that same read, lets the caller's function edit the list in memory, then formats the list
 * and renames a finished temporary file over the old one. A file that fails its checks ends the
 * update before the caller's function runs, so it is not overwritten.
 */
#include "credential_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr char kFileBelowConfig[] = "/quarto/credentials";
constexpr size_t kFileLimit = 1024 * 1024;

std::string Env(const char *name)
{
    const char *value = std::getenv(name);
    return value != nullptr ? value : "";
}

// Takes lower-case digits only, as FormatCredentialText writes them; an upper-case digit gives -1,
// and ParseCredentialText then drops the login.
int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// "a\tb\tc" into its three fields; false for anything else.
bool SplitLine(const std::string &line, std::string *host, std::string *user, std::string *hex)
{
    const size_t first = line.find('\t');
    if (first == std::string::npos)
        return false;
    const size_t second = line.find('\t', first + 1);
    // Exactly two tabs are accepted, so a third one anywhere in the line rejects it.
    if (second == std::string::npos || line.find('\t', second + 1) != std::string::npos)
        return false;
    *host = line.substr(0, first);
    *user = line.substr(first + 1, second - first - 1);
    *hex = line.substr(second + 1);
    // Each password byte takes two digits, so an odd count cannot be decoded. An empty user or an
    // empty password passes.
    return !host->empty() && hex->size() % 2 == 0;
}

std::string Why(const char *what, const std::string &path)
{
    return std::string(what) + " " + path + ": " + std::strerror(errno);
}

// The folder of path, made (0700) with its parents when missing.
bool MakeFolder(const std::string &path, std::string *problem)
{
    const size_t slash = path.rfind('/');
    // The recursion ends here: a bare file name, or a file directly below the root, has no folder
    // to make.
    if (slash == std::string::npos || slash == 0)
        return true;
    const std::string folder = path.substr(0, slash);
    struct stat seen;
    if (stat(folder.c_str(), &seen) == 0)
        return true;
    // Parents come first, because mkdir makes one level only. For
    // "/home/u/.config/quarto/credentials" a missing "/home/u/.config" is made before
    // "/home/u/.config/quarto".
    if (!MakeFolder(folder, problem))
        return false;
    // EEXIST counts as success, since another process may have made the folder after the stat
    // above.
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        *problem = Why("cannot make the folder", folder);
        return false;
    }
    return true;
}

// The file's text after the owner-only check, through a descriptor opened
// without following a link.
FileOutcome ReadChecked(const std::string &path, std::string *text, std::string *problem)
{
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return FileOutcome::Missing;
        // O_NOFOLLOW makes open fail with ELOOP when the last part of the path is a symbolic link.
        if (errno == ELOOP) {
            *problem = "the credentials file " + path + " is a symbolic link; it is not used";
            return FileOutcome::Refused;
        }
        *problem = Why("cannot open the credentials file", path);
        return FileOutcome::Failed;
    }
    struct stat seen;
    FileOutcome outcome = FileOutcome::Done;
    // The checks use the descriptor rather than the path, so the file judged is the file read,
    // even if another is renamed to that path meanwhile. Mode 0640, for example, leaves 040 after
    // the mask 077 and is refused.
    if (fstat(fd, &seen) != 0) {
        *problem = Why("cannot read the credentials file", path);
        outcome = FileOutcome::Failed;
    } else if (!S_ISREG(seen.st_mode)) {
        *problem = "the credentials file " + path + " is no regular file; it is not used";
        outcome = FileOutcome::Refused;
    } else if (seen.st_uid != geteuid()) {
        *problem = "the credentials file " + path + " belongs to another user; it is not used";
        outcome = FileOutcome::Refused;
    } else if ((seen.st_mode & 077) != 0) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(seen.st_mode & 07777));
        *problem = "the credentials file " + path + " may be read or written by others (mode " +
                   mode + "); it is not used until only its owner may: chmod 600 " + path;
        outcome = FileOutcome::Refused;
    } else if (seen.st_size > static_cast<off_t>(kFileLimit)) {
        *problem = "the credentials file " + path + " is larger than 1 MiB; it is not used";
        outcome = FileOutcome::Refused;
    } else {
        char buffer[4096];
        for (;;) {
            const ssize_t got = read(fd, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0) {
                *problem = Why("cannot read the credentials file", path);
                outcome = FileOutcome::Failed;
                break;
            }
            if (got == 0)
                break;
            text->append(buffer, static_cast<size_t>(got));
            if (text->size() > kFileLimit)
                break;
        }
        // The buffer still holds part of the text with its hex passwords, so it is wiped before it
        // goes out of scope.
        WipeBytes(buffer, sizeof buffer);
    }
    close(fd);
    return outcome;
}

bool WriteAll(int fd, const std::string &text)
{
    size_t done = 0;
    while (done < text.size()) {
        // write may take fewer bytes than asked; the next round goes on from done.
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Replaces the file at path with text: a temporary file in its folder
// (mkstemp makes it 0600), flushed, renamed over it, the folder flushed.
bool WriteAtomically(const std::string &path, const std::string &text, std::string *problem)
{
    // mkstemp replaces the six X in place, so temporary then holds the real name. The file sits
    // next to its target because rename cannot cross file systems.
    std::string temporary = path + ".XXXXXX";
    const int fd = mkstemp(&temporary[0]);
    if (fd < 0) {
        *problem = Why("cannot make a temporary file next to", path);
        return false;
    }
    // fsync has to succeed before the rename; otherwise a crash could leave the new name on data
    // that never reached the disk.
    bool written = fchmod(fd, 0600) == 0 && WriteAll(fd, text) && fsync(fd) == 0;
    if (!written)
        *problem = Why("cannot write the credentials file", path);  // errno of the write
    close(fd);
    if (written && rename(temporary.c_str(), path.c_str()) != 0) {
        *problem = Why("cannot replace the credentials file", path);
        written = false;
    }
    if (!written) {
        unlink(temporary.c_str());
        return false;
    }
    const size_t slash = path.rfind('/');
    // The slash is kept so that a file directly below the root gives "/" and not an empty name.
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The new file is already in place here, so a folder that cannot be opened or flushed does not
    // turn the result into a failure.
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return true;
}

}  // namespace

std::string CredentialFilePath()
{
    const std::string config = Env("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is ignored and HOME is used, so the path does not depend on the
    // working directory.
    if (!config.empty() && config[0] == '/')
        return config + kFileBelowConfig;
    const std::string home = Env("HOME");
    return home.empty() ? std::string() : home + "/.config" + kFileBelowConfig;
}

std::vector<FileLogin> ParseCredentialText(const std::string &text)
{
    std::vector<FileLogin> logins;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // A last line without a newline is still parsed.
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        std::string host, user, hex;
        if (!line.empty() && line[0] != '#' && SplitLine(line, &host, &user, &hex)) {
            FileLogin login;
            login.host = host;
            login.user = user;
            std::string bytes;
            bool valid = true;
            // Two digits make one byte: "7a" becomes 7 * 16 + 10 = 122, the letter z. The first
            // bad digit ends the loop, and the whole login is left out rather than kept with part
            // of its password.
            for (size_t i = 0; i + 1 < hex.size() && valid; i += 2) {
                const int high = HexValue(hex[i]), low = HexValue(hex[i + 1]);
                valid = high >= 0 && low >= 0;
                bytes += static_cast<char>(valid ? high * 16 + low : 0);
            }
            if (valid) {
                login.password.Assign(bytes.data(), bytes.size());
                logins.push_back(login);
            }
            WipeString(&bytes);
        }
        WipeString(&hex);
        WipeString(&line);
    }
    return logins;
}

void FormatCredentialText(const std::vector<FileLogin> &logins, std::string *text)
{
    static const char digits[] = "0123456789abcdef";
    // Reserved up front so that a text within this size does not move while it grows; a move would
    // leave passwords in a freed buffer that the caller's wipe does not reach.
    text->reserve(4096);
    *text = "# Device logins of the quarto tools: host, user, password in hex. Only its owner\n"
            "# may read this file (mode 0600); 'tolvex login' and 'tolvex logout' change it.\n";
    for (const FileLogin &login : logins) {
        *text += login.host + "\t" + login.user + "\t";
        const char *bytes = login.password.c_str();
        for (size_t i = 0; i < login.password.size(); ++i) {
            // The cast keeps bytes from 0x80 up positive, as the shift and the index into digits
            // need.
            const unsigned char c = static_cast<unsigned char>(bytes[i]);
            *text += digits[c >> 4];
            *text += digits[c & 15];
        }
        *text += "\n";
    }
}

FileOutcome ReadCredentialFile(const std::string &path, std::vector<FileLogin> *logins,
                               std::string *problem)
{
    // Emptied first, so the list is empty after any outcome but Done. Missing leaves *problem
    // untouched.
    logins->clear();
    std::string text;
    text.reserve(4096);
    const FileOutcome outcome = ReadChecked(path, &text, problem);
    if (outcome == FileOutcome::Done)
        *logins = ParseCredentialText(text);
    WipeString(&text);
    return outcome;
}

FileOutcome UpdateCredentialFile(const std::string &path,
                                 bool (*change)(std::vector<FileLogin> *logins, void *context),
                                 void *context, std::string *problem)
{
    if (!MakeFolder(path, problem))
        return FileOutcome::Failed;
    // The lock has a file of its own because the rename puts a new file at path; a lock on the
    // credentials file would stay with the replaced one.
    const std::string lockPath = path + ".lock";
    const int lock = open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (lock < 0) {
        *problem = Why("cannot open the lock file", lockPath);
        return FileOutcome::Failed;
    }
    while (flock(lock, LOCK_EX) != 0 && errno == EINTR) {
    }
    std::vector<FileLogin> logins;
    FileOutcome outcome = ReadCredentialFile(path, &logins, problem);
    // A missing file counts as an empty list, so that the first login stored creates it. Refused
    // and Failed skip the change and the write.
    if (outcome == FileOutcome::Missing)
        outcome = FileOutcome::Done;
    // When change returns false nothing is written and the outcome is still Done.
    if (outcome == FileOutcome::Done && change(&logins, context)) {
        std::string text;
        FormatCredentialText(logins, &text);
        if (!WriteAtomically(path, text, problem))
            outcome = FileOutcome::Failed;
        WipeString(&text);
    }
    close(lock);  // releases the lock
    return outcome;
}
