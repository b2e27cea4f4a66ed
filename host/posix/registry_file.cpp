/*
 * Keeps each registry root in a text file whose path is worked out from the environment at every
 * call. Reading parses the whole file without a lock, which works because writers swap in a
 * complete new file by renaming. An update takes a lock, reads the current text, lets the caller
 * change the parsed document, and replaces the file only if the resulting text differs.
 */
#include "registry_file.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "registry_text.h"

namespace host {

namespace {

const char kDefaultMachineFile[] = "/etc/quarto/registry.reg";
const char kUserFileBelowConfig[] = "/quarto/registry.reg";

// Closes a descriptor on every path out.
class FileDescriptor {
public:
    // Accepts the negative result of a failed open; get() then shows the failure and the
    // destructor closes nothing.
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;
    int get() const { return fd_; }
    // Hands the descriptor to the caller, who must close it and can then see the result of close.
    int release()
    {
        int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

// Unset and empty variables both come back as "", so callers treat them alike.
std::string NonEmptyEnv(const char *name)
{
    const char *value = getenv(name);
    return value ? std::string(value) : std::string();
}

// "/a/b" gives "/a", "/a" gives "/" and "a" gives ".". Both "/" and "." give themselves, which is
// how the functions that climb upwards know to stop.
std::string FolderOf(const std::string &path)
{
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Reads the whole file; false when it exists but cannot be read. A missing
// file reads as empty.
bool ReadWholeFile(const std::string &path, std::string *content)
{
    content->clear();
    FileDescriptor fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0)
        return errno == ENOENT;
    char buffer[8192];
    while (true) {
        ssize_t got = read(fd.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        content->append(buffer, static_cast<size_t>(got));
    }
}

bool WriteAll(int fd, const std::string &text)
{
    // write may accept only part of the text, so each round continues after the bytes already
    // taken.
    size_t done = 0;
    while (done < text.size()) {
        ssize_t put = write(fd, text.data() + done, text.size() - done);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        done += static_cast<size_t>(put);
    }
    return true;
}

// Creates the missing folders above path ("mkdir -p" of its folder).
bool MakeFolders(const std::string &folder)
{
    struct stat info;
    if (stat(folder.c_str(), &info) == 0)
        return S_ISDIR(info.st_mode);
    std::string parent = FolderOf(folder);
    if (parent != folder && !MakeFolders(parent))
        return false;
    // EEXIST counts as success because another process may have created the folder since the stat
    // above.
    return mkdir(folder.c_str(), 0755) == 0 || errno == EEXIST;
}

// Climbs to the closest ancestor that exists, since that is where the missing folders would have
// to be created.
bool NearestFolderWritable(std::string folder)
{
    struct stat info;
    while (stat(folder.c_str(), &info) != 0) {
        std::string parent = FolderOf(folder);
        if (parent == folder)
            return false;
        folder = parent;
    }
    return S_ISDIR(info.st_mode) && access(folder.c_str(), W_OK) == 0;
}

// Writes text to a fresh file beside path and renames it over path, so path
// holds either the old or the whole new text, also after a crash.
LONG ReplaceFile(const std::string &path, const std::string &text)
{
    // The temporary file shares the target's folder because rename cannot cross file systems.
    std::string temporary = path + ".XXXXXX";
    // mkostemp replaces the X's in the string itself, so temporary afterwards holds the real name
    // for rename and unlink.
    FileDescriptor fd(mkostemp(&temporary[0], O_CLOEXEC));
    if (fd.get() < 0)
        return errno == EACCES || errno == EROFS || errno == EPERM ? ERROR_ACCESS_DENIED
                                                                   : ERROR_WRITE_FAULT;
    struct stat old;
    // mkostemp creates a file private to its owner, so the old file's permissions are carried
    // over, or 0644 is used for a new one.
    mode_t mode = stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644;
    // The data is synced before the rename; otherwise the new name could reach the disk ahead of
    // its contents.
    bool written = fchmod(fd.get(), mode) == 0 && WriteAll(fd.get(), text) && fsync(fd.get()) == 0;
    // close stands first so that it also runs after a failed write, and its own failure counts as
    // one.
    written = close(fd.release()) == 0 && written;
    if (!written || rename(temporary.c_str(), path.c_str()) != 0) {
        unlink(temporary.c_str());
        return ERROR_WRITE_FAULT;
    }
    // The rename itself reaches the disk with the folder.
    FileDescriptor folder(open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() >= 0)
        fsync(folder.get());
    return ERROR_SUCCESS;
}

}  // namespace

std::string RegistryFilePath(RegistryRoot root)
{
    if (root == RegistryRoot::LocalMachine) {
        std::string path = NonEmptyEnv("QUARTO_REGISTRY_FILE");
        return path.empty() ? kDefaultMachineFile : path;
    }
    std::string path = NonEmptyEnv("QUARTO_USER_REGISTRY_FILE");
    if (!path.empty())
        return path;
    std::string config = NonEmptyEnv("XDG_CONFIG_HOME");
    if (!config.empty())
        return config + kUserFileBelowConfig;
    std::string home = NonEmptyEnv("HOME");
    // With no variable to go by, the path is empty: such a root loads as empty and refuses writes.
    return home.empty() ? std::string() : home + "/.config" + kUserFileBelowConfig;
}

RegistryDocument LoadRegistry(RegistryRoot root)
{
    std::string path = RegistryFilePath(root);
    std::string content;
    // An unreadable file gives the same empty document as a missing one.
    if (path.empty() || !ReadWholeFile(path, &content))
        return RegistryDocument();
    return ParseRegistryText(content, root);
}

bool RegistryWritable(RegistryRoot root)
{
    std::string path = RegistryFilePath(root);
    if (path.empty() || !NearestFolderWritable(FolderOf(path)))
        return false;
    // Renaming over a file needs no write permission on it, so a read-only file has to be detected
    // here.
    return access(path.c_str(), F_OK) != 0 || access(path.c_str(), W_OK) == 0;
}

LONG UpdateRegistry(RegistryRoot root, const std::function<LONG(RegistryDocument &)> &change)
{
    if (!RegistryWritable(root))
        return ERROR_ACCESS_DENIED;
    std::string path = RegistryFilePath(root);
    if (!MakeFolders(FolderOf(path)))
        return ERROR_ACCESS_DENIED;
    // The lock has its own file because the rename replaces the registry file, and a lock on that
    // would stay with the old one. It is released when the descriptor closes on return.
    FileDescriptor lock(open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644));
    if (lock.get() < 0)
        return ERROR_ACCESS_DENIED;
    while (flock(lock.get(), LOCK_EX) != 0) {
        if (errno != EINTR)
            return ERROR_ACCESS_DENIED;
    }
    std::string content;
    // Unlike loading, an update stops at an unreadable file, since going on would replace its
    // contents with a document that lacks them.
    if (!ReadWholeFile(path, &content))
        return ERROR_ACCESS_DENIED;
    RegistryText read = ReadRegistryText(content.data(), content.size(), root);
    RegistryDocument document = read.document;
    // Runs with the lock held, so change must not update the same root itself: the second flock
    // would wait forever. Any result but success leaves the file untouched.
    LONG result = change(document);
    if (result != ERROR_SUCCESS)
        return result;
    std::string text;
    result = WriteRegistryText(read, document, root, &text);
    if (result != ERROR_SUCCESS || text == content)
        return result;  // nothing to write when nothing changed
    return ReplaceFile(path, text);
}

}  // namespace host
