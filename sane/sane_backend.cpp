// The SANE entry points of the "quarto" backend (libsane-quarto.so.1): the
// SANE 1.0 API, exported under the names the SANE front-end library looks
// up (sane_quarto_init, sane_quarto_open, ...), over the exported API of the
// Tolvex library. docs/sane.md says how it is configured and used.
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include <sane/sane.h>

#include "boundary_guard.h"
#include "credential_store.h"
#include "log_writer.h"
#include "page_spool.h"
#include "sane_config.h"
#include "sane_discovery.h"
#include "sane_options.h"
#include "sane_scanner.h"
#include "Tolvex.h"

// Presents the scanner library as a SANE backend with one process-wide state and at most one open
// device. A front end calls sane_quarto_init first, which sets up the log and reads the
// configuration; it then opens a device, sets options and alternates sane_quarto_start with a run
// of sane_quarto_read calls. The first read after a start pulls the whole page into the device's
// spool, and the reads after it are served from there. PageState and feederBatch carry the scan
// from call to call, and the atomic cancelled flag carries a cancel into the next start or read.
#define QUARTO_SANE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr char kModule[] = "libsane-quarto";
constexpr SANE_Int kBuild = 1;

// Where the scan of the open device stands.
enum class PageState { Idle, Started, Serving, Done };

struct OpenDevice {
    SaneDeviceEntry entry;
    Scanner scanner;
    std::unique_ptr<SaneOptions> options;
    ScanRequest request;    // of the scan in progress
    ScanGeometry geometry;  // the page the device announced
    PageSpool spool;
    PageState page = PageState::Idle;
    bool feederBatch = false;  // a feeder scan whose next page may follow
    // A flatbed page was started since the front end's last cancel: the
    // flatbed holds one page, so the batch has no next one.
    bool flatbedPageTaken = false;
    // Atomic because sane_cancel may set it from a signal handler or another thread while
    // sane_read is still running.
    std::atomic<bool> cancelled{false};
};

struct Backend {
    SANE_Auth_Callback authorize = nullptr;
    // Filled by sane_init. Its device list keeps the order of the file, and its first entry is the
    // one that opens when a front end gives no name.
    SaneConfig config;
    CLogwriter log;
    // sane_get_devices' list: the records and the texts they point to.
    std::vector<std::unique_ptr<SANE_Device>> devices;
    std::vector<std::unique_ptr<std::string>> texts;
    std::vector<const SANE_Device *> deviceList;
    // Vendor and model of devices opened before, by device name.
    std::vector<std::pair<std::string, ScannerCapabilities>> seen;
    OpenDevice *open = nullptr;  // the one open device (the library's state is process-wide)
};

const char *StatusName(SANE_Status status)
{
    switch (status) {
    case SANE_STATUS_GOOD:
        return "good";
    case SANE_STATUS_UNSUPPORTED:
        return "unsupported";
    case SANE_STATUS_CANCELLED:
        return "cancelled";
    case SANE_STATUS_DEVICE_BUSY:
        return "device busy";
    case SANE_STATUS_INVAL:
        return "invalid";
    case SANE_STATUS_EOF:
        return "end of file";
    case SANE_STATUS_JAMMED:
        return "jammed";
    case SANE_STATUS_NO_DOCS:
        return "no documents";
    case SANE_STATUS_COVER_OPEN:
        return "cover open";
    case SANE_STATUS_IO_ERROR:
        return "input/output error";
    case SANE_STATUS_NO_MEM:
        return "out of memory";
    case SANE_STATUS_ACCESS_DENIED:
        return "access denied";
    }
    // Reached for a value outside the cases above, so the log still gets a word for it.
    return "unknown";
}

// Built on the first call and shared by the entry points from then on. The pointer stays the same
// for the life of the process, so callers may keep it in a local.
Backend *TheBackend()
{
    static Backend backend;
    return &backend;
}

// The message goes through "%s" because it can hold host names, paths or device texts, and a
// percent sign in one of them must not be read as a format.
void Log(const char *function, const std::string &message)
{
    TheBackend()->log.WriteLog(kModule, function, nullptr, "%s", message.c_str());
}

// Each text gets a heap object of its own, so the returned pointer survives growth of the vector.
// Strings stored directly in it could move, and a short string's characters move with it. The
// pointer is good until texts is cleared by the next sane_get_devices or by sane_exit.
const char *Keep(Backend &backend, const std::string &text)
{
    backend.texts.push_back(std::make_unique<std::string>(text));
    return backend.texts.back()->c_str();
}

void LoadConfig(Backend &backend)
{
    backend.config = SaneConfig();
    const std::string path = FindSaneConfigFile(std::getenv("SANE_CONFIG_DIR"));
    if (path.empty()) {
        Log("sane_init()", "NO quarto.conf");
        return;
    }
    std::string text;
    if (!ReadSaneConfigFile(path, &text)) {
        Log("sane_init()", "CANNOT READ " + path);
        return;
    }
    std::vector<std::string> problems;
    backend.config = ParseSaneConfig(text, &problems);
    for (const std::string &problem : problems)
        Log("sane_init()", std::string(path).append(": ").append(problem));
}

// Adds a device unless one of the same name is listed already. The name includes the ":ssl"
// suffix, so a host configured with ssl and the same host discovered without it are two devices.
// The list must not hold its closing null yet, as the loop reads the name of each entry.
void AddDevice(Backend &backend, const SaneDeviceEntry &entry, const std::string &vendor,
               const std::string &model)
{
    const std::string name = SaneDeviceName(entry);
    for (const SANE_Device *device : backend.deviceList)
        if (name == device->name)
            return;
    std::string shownVendor = vendor.empty() ? "Quarto" : vendor;
    std::string shownModel = model.empty() ? entry.host : model;
    // What a device reported about itself when it was opened takes precedence over the caller's
    // texts and the fallbacks. It needs a vendor to count; the model is then taken with it.
    for (const auto &known : backend.seen) {
        if (known.first == name && !known.second.vendor.empty()) {
            shownVendor = known.second.vendor;
            shownModel = known.second.model;
        }
    }
    auto device = std::make_unique<SANE_Device>();
    device->name = Keep(backend, name);
    device->vendor = Keep(backend, shownVendor);
    device->model = Keep(backend, shownModel);
    device->type = Keep(backend, "multi-function peripheral");
    // deviceList is what the front end sees, while devices owns the record. The record is a
    // separate heap object, so this pointer stays good when ownership moves on the next line.
    backend.deviceList.push_back(device.get());
    backend.devices.push_back(std::move(device));
}

// Asks the front end for the password of user at resource; empty without a
// callback or a user.
std::string AskPassword(const std::string &resource, std::string *user)
{
    // The user is passed by pointer because the callback may replace the name as well as supply
    // the password; the caller must log in with the name it gets back.
    Backend &backend = *TheBackend();
    if (backend.authorize == nullptr || user->empty())
        return "";
    char name[SANE_MAX_USERNAME_LEN] = {};
    char password[SANE_MAX_PASSWORD_LEN] = {};
    // The buffer starts zeroed and one byte is held back, so a name that is too long is cut but
    // still terminated.
    std::strncpy(name, user->c_str(), sizeof name - 1);
    backend.authorize(resource.c_str(), name, password);
    // The callback writes into both buffers, so they are terminated again before they are read as
    // strings.
    name[sizeof name - 1] = 0;
    password[sizeof password - 1] = 0;
    *user = name;
    std::string result = password;
    std::memset(password, 0, sizeof password);
    return result;
}

// The password stored for user at host (tolvex login, credential_store.h);
// empty when there is none, or no user. A store that is refused (a file
// others may read) is logged and passed over.
std::string StoredPassword(const std::string &host, const std::string &user)
{
    if (user.empty())
        return "";
    SecretText found;
    std::string problem;
    if (LookupStoredPassword(host, user, &found, &problem) == LookupOutcome::Refused)
        Log("sane_open()", problem);
    std::string password;
    password.reserve(256);  // no reallocation leaves a copy behind
    password.assign(found.c_str(), found.size());
    return password;
}

// Leaves feederBatch alone, because sane_start calls this between two pages of a batch and then
// looks at that flag. Callers that mean to end the batch clear it themselves.
void EndPage(OpenDevice &device)
{
    device.spool.Discard();
    device.page = PageState::Idle;
}

// The common way out when a page fails: it logs the problem, drops the page and ends the feeder
// batch, so the next sane_start begins a new scan with the current options. It returns the status
// it was given, which lets callers return its result directly.
SANE_Status Fail(OpenDevice &device, const char *function, SANE_Status status,
                 const std::string &problem)
{
    Log(function, problem + " (" + StatusName(status) + ")");
    EndPage(device);
    device.feederBatch = false;
    return status;
}

// Must agree with the depth and format that PageParameters announces for the same colour, because
// the front end interprets the spooled bytes by those.
SpoolPixels PixelsOf(ScanColour colour)
{
    return colour == ScanColour::Color  ? SpoolPixels::Color24
           : colour == ScanColour::Gray ? SpoolPixels::Gray8
                                        : SpoolPixels::Lineart1BlackIsOne;
}

}  // namespace

QUARTO_SANE_EXPORT SANE_Status sane_quarto_init(SANE_Int *version_code,
                                                SANE_Auth_Callback authorize)
{
    const auto body = [&] {
        Backend &backend = *TheBackend();
        backend.log.Create("TwainDriverLibrary.log", "a", "Sane");
        backend.authorize = authorize;
        if (version_code != nullptr)
            *version_code = SANE_VERSION_CODE(SANE_CURRENT_MAJOR, 0, kBuild);
        LoadConfig(backend);
        return SANE_STATUS_GOOD;
    };
    return GuardBoundary(TheBackend()->log, kModule, __func__, SANE_STATUS_NO_MEM, body);
}

QUARTO_SANE_EXPORT void sane_quarto_exit(void)
{
    const auto body = [&] {
        Backend &backend = *TheBackend();
        if (backend.open != nullptr) {
            backend.open->scanner.Close();
            delete backend.open;
            backend.open = nullptr;
        }
        backend.deviceList.clear();
        backend.devices.clear();
        backend.texts.clear();
    };
    GuardBoundaryVoid(TheBackend()->log, kModule, __func__, body);
}

QUARTO_SANE_EXPORT SANE_Status sane_quarto_get_devices(const SANE_Device ***device_list,
                                                       SANE_Bool local_only)
{
    const auto body = [&] {
        if (device_list == nullptr)
            return SANE_STATUS_INVAL;
        Backend &backend = *TheBackend();
        backend.deviceList.clear();
        backend.devices.clear();
        backend.texts.clear();
        for (const SaneDeviceEntry &entry : backend.config.devices)
            AddDevice(backend, entry, "", "");
        // Discovered devices are network devices; a caller that asks for
        // local ones only gets the configured list.
        if (backend.config.discover && !local_only) {
            for (const DiscoveredDevice &found :
                 DiscoverDevices(backend.config.discoverType, backend.log))
                AddDevice(backend, found.entry, found.vendor, found.model);
        }
        backend.deviceList.push_back(nullptr);
        *device_list = backend.deviceList.data();
        return SANE_STATUS_GOOD;
    };
    return GuardBoundary(TheBackend()->log, kModule, __func__, SANE_STATUS_NO_MEM, body);
}

QUARTO_SANE_EXPORT SANE_Status sane_quarto_open(SANE_String_Const name, SANE_Handle *handle)
{
    const auto body = [&] {
        if (handle == nullptr)
            return SANE_STATUS_INVAL;
        *handle = nullptr;
        Backend &backend = *TheBackend();
        SaneDeviceEntry entry;
        if (name == nullptr || *name == 0) {
            // The front end asks for the first device.
            if (backend.config.devices.empty())
                return SANE_STATUS_INVAL;
            entry = backend.config.devices.front();
        } else if (!ParseSaneDeviceName(name, &entry)) {
            Log("sane_open()", std::string("NOT A QUARTO DEVICE: ") + name);
            return SANE_STATUS_INVAL;
        }
        if (backend.open != nullptr) {
            Log("sane_open()", "A DEVICE IS OPEN ALREADY");
            return SANE_STATUS_DEVICE_BUSY;
        }
        const std::string deviceName = SaneDeviceName(entry);
        // The resource is the name the user knows the device by.
        const std::string resource = "quarto:" + deviceName;
        std::string user = backend.config.user;
        std::string account = backend.config.account;
        std::string password = StoredPassword(entry.host, user);
        const bool stored = !password.empty();
        if (!stored)
            password = AskPassword(resource, &user);
        std::string accountPassword = AskPassword(resource + "/account", &account);
        auto device = std::make_unique<OpenDevice>();
        device->entry = entry;
        std::string problem;
        const SANE_Status status =
            device->scanner.Open(entry, user, password, account, accountPassword, &problem);
        WipeString(&password);
        WipeString(&accountPassword);
        if (status != SANE_STATUS_GOOD) {
            Log("sane_open()", deviceName + ": " + problem + " (" + StatusName(status) + ")" +
                                   (stored && status == SANE_STATUS_ACCESS_DENIED
                                        ? " WITH THE STORED LOGIN (tolvex login stores another)"
                                        : ""));
            return status;
        }
        device->options = std::make_unique<SaneOptions>(device->scanner.capabilities());
        bool known = false;
        for (auto &seen : backend.seen)
            if (seen.first == deviceName) {
                seen.second = device->scanner.capabilities();
                known = true;
            }
        if (!known)
            backend.seen.emplace_back(deviceName, device->scanner.capabilities());
        backend.open = device.release();
        *handle = backend.open;
        return SANE_STATUS_GOOD;
    };
    return GuardBoundary(TheBackend()->log, kModule, __func__, SANE_STATUS_NO_MEM, body);
}

QUARTO_SANE_EXPORT void sane_quarto_close(SANE_Handle handle)
{
    const auto body = [&] {
        Backend &backend = *TheBackend();
        if (handle == nullptr || handle != backend.open)
            return;
        backend.open->scanner.Close();
        delete backend.open;
        backend.open = nullptr;
    };
    GuardBoundaryVoid(TheBackend()->log, kModule, __func__, body);
}

QUARTO_SANE_EXPORT const SANE_Option_Descriptor *
sane_quarto_get_option_descriptor(SANE_Handle handle, SANE_Int option)
{
    const SANE_Option_Descriptor *none = nullptr;
    const auto body = [&] {
        Backend &backend = *TheBackend();
        if (handle == nullptr || handle != backend.open)
            return none;
        return backend.open->options->Descriptor(option);
    };
    return GuardBoundary(TheBackend()->log, kModule, __func__, none, body);
}

QUARTO_SANE_EXPORT SANE_Status sane_quarto_control_option(SANE_Handle handle, SANE_Int option,
                                                          SANE_Action action, void *value,
                                                          SANE_Int *info)
{
    const auto body = [&] {
        Backend &backend = *TheBackend();
        if (handle == nullptr || handle != backend.open)
            return SANE_STATUS_INVAL;
        OpenDevice &device = *backend.open;
        // Settings stay as they are while a page is read.
        if (action == SANE_ACTION_SET_VALUE && device.page != PageState::Idle &&
            device.page != PageState::Done)
            return SANE_STATUS_DEVICE_BUSY;
        return device.options->Control(option, action, value, info, device.scanner);
    };
    return GuardBoundary(TheBackend()->log, kModule, __func__, SANE_STATUS_NO_MEM, body);
}

QUARTO_SANE_EXPORT SANE_Status sane_quarto_get_parameters(SANE_Handle handle,
                                                          SANE_Parameters *params)
{
    const auto body = [&] {
        Backend &backend = *TheBackend();
        if (handle == nullptr || handle != backend.open || params == nullptr)
            return SANE_STATUS_INVAL;
        OpenDevice &device = *backend.open;
        *params = device.page == PageState::Idle
                      ? device.options->Estimate()
                      : PageParameters(device.request.colour, device.geometry);
        return SANE_STATUS_GOOD;
    };
    return GuardBoundary(TheBackend()->log, kModule, __func__, SANE_STATUS_NO_MEM, body);
}

QUARTO_SANE_EXPORT SANE_Status sane_quarto_start(SANE_Handle handle)
{
    const auto body = [&] {
        Backend &backend = *TheBackend();
        if (handle == nullptr || handle != backend.open)
            return SANE_STATUS_INVAL;
        OpenDevice &device = *backend.open;
        // A cancel since the last page ends a feeder batch; a page that was
        // not read to its end is dropped.
        if (device.cancelled.exchange(false)) {
            device.feederBatch = false;
            device.flatbedPageTaken = false;
        }
        EndPage(device);
        if (device.flatbedPageTaken) {
            // A front end's batch asks for pages until there are none; the
            // next start after this answer (or after a cancel) scans again.
            device.flatbedPageTaken = false;
            Log("sane_start()", "the flatbed holds no next page of the batch");
            return SANE_STATUS_NO_DOCS;
        }
        std::string problem;
        SANE_Status status;
        if (device.feederBatch) {
            status = device.scanner.StartNextPage(&problem);
        } else {
            device.request = device.options->Request();
            status = device.scanner.StartScan(device.request, &device.geometry, &problem);
        }
        if (status != SANE_STATUS_GOOD)
            return Fail(device, "sane_start()", status, problem);
        device.feederBatch = device.request.feed != ScanFeed::Flatbed;
        device.flatbedPageTaken = !device.feederBatch;
        device.page = PageState::Started;
        return SANE_STATUS_GOOD;
    };
    return GuardBoundary(TheBackend()->log, kModule, __func__, SANE_STATUS_NO_MEM, body);
}

QUARTO_SANE_EXPORT SANE_Status sane_quarto_read(SANE_Handle handle, SANE_Byte *data,
                                                SANE_Int max_length, SANE_Int *length)
{
    const auto body = [&] {
        Backend &backend = *TheBackend();
        if (length != nullptr)
            *length = 0;
        if (handle == nullptr || handle != backend.open || data == nullptr || length == nullptr ||
            max_length < 0)
            return SANE_STATUS_INVAL;
        OpenDevice &device = *backend.open;
        if (device.cancelled.exchange(false)) {
            const bool midPage = device.page == PageState::Started;
            EndPage(device);
            device.feederBatch = false;
            if (midPage) {
                // The transfer never began: the device still holds the page.
                uint32_t error = 0;
                SD_AbortTransfer(&error);
            }
            return SANE_STATUS_CANCELLED;
        }
        std::string problem;
        switch (device.page) {
        case PageState::Idle:
            return SANE_STATUS_INVAL;
        case PageState::Done:
            return SANE_STATUS_EOF;
        case PageState::Started: {
            const uint32_t bytesPerLine = static_cast<uint32_t>(device.geometry.bytesPerLine);
            const uint32_t lines = static_cast<uint32_t>(device.geometry.lines);
            const char *folder = std::getenv("TMPDIR");
            if (!device.spool.Begin(PixelsOf(device.request.colour), bytesPerLine, lines,
                                    folder != nullptr ? folder : "", &problem))
                return Fail(device, "sane_read()", SANE_STATUS_IO_ERROR, problem);
            const SANE_Status status = device.scanner.TransferPage(device.spool, &problem);
            device.cancelled = false;
            if (status != SANE_STATUS_GOOD)
                return Fail(device, "sane_read()", status, problem);
            device.page = PageState::Serving;
            // The first bytes are served at once.
            [[fallthrough]];
        }
        case PageState::Serving: {
            size_t got = 0;
            if (!device.spool.Read(data, static_cast<size_t>(max_length), &got, &problem))
                return Fail(device, "sane_read()", SANE_STATUS_IO_ERROR, problem);
            if (got == 0) {
                device.spool.Discard();
                device.page = PageState::Done;
                return SANE_STATUS_EOF;
            }
            *length = static_cast<SANE_Int>(got);
            return SANE_STATUS_GOOD;
        }
        }
        return SANE_STATUS_INVAL;
    };
    return GuardBoundary(TheBackend()->log, kModule, __func__, SANE_STATUS_NO_MEM, body);
}

// Front ends call this from signal handlers too: it only raises flags and
// asks the transport to cancel, which is safe there. It is not guarded: none
// of it can throw, and the guard's log line would not be safe in a handler.
QUARTO_SANE_EXPORT void sane_quarto_cancel(SANE_Handle handle)
{
    Backend &backend = *TheBackend();
    if (handle == nullptr || handle != backend.open)
        return;
    // The flag is taken up by the next sane_read or sane_start, whichever comes first; the call
    // below is for a transfer that is running now.
    backend.open->cancelled = true;
    backend.open->scanner.CancelTransfer();
}

QUARTO_SANE_EXPORT SANE_Status sane_quarto_set_io_mode(SANE_Handle handle, SANE_Bool non_blocking)
{
    const auto body = [&] {
        if (handle == nullptr || handle != TheBackend()->open)
            return SANE_STATUS_INVAL;
        return non_blocking ? SANE_STATUS_UNSUPPORTED : SANE_STATUS_GOOD;
    };
    return GuardBoundary(TheBackend()->log, kModule, __func__, SANE_STATUS_NO_MEM, body);
}

// Nothing to guard: the call only answers.
QUARTO_SANE_EXPORT SANE_Status sane_quarto_get_select_fd(SANE_Handle handle, SANE_Int *fd)
{
    (void)handle;
    (void)fd;
    return SANE_STATUS_UNSUPPORTED;
}
