// The announcement runs GUPnP on a GLib worker (host/posix/glib_worker.h);
// the root device and its HTTP server live and die on its thread.
#include "upnp_announcer.h"
#include "upnp_device_type.h"

#include <libgupnp/gupnp.h>

#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "host/posix/glib_worker.h"

namespace mfpsim {

const char *const kSimulatorDeviceType = quarto::kUpnpDeviceType;

namespace {

// Milliseconds between two SSDP messages of one device; Run sets it on each resource group before
// the device becomes available.
constexpr guint kMessageDelayMs = 20;

// Makes text fit for XML element content. Each input character is handled once, so the ampersands
// it writes are not escaped again: "A&B <1>" becomes "A&amp;B &lt;1&gt;".
std::string Escaped(const std::string &text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Builds the document that Begin writes to disk. The caller's strings pass through Escaped, since
// a bare "&" in a friendly name would make the XML malformed; the device type is a constant and
// goes in as it is.
std::string Description(const UpnpOptions &options, const std::string &udn)
{
    return "<?xml version=\"1.0\"?>\n"
           "<root xmlns=\"urn:schemas-upnp-org:device-1-0\">\n"
           "  <specVersion><major>1</major><minor>0</minor></specVersion>\n"
           "  <device>\n"
           "    <deviceType>" +
           std::string(kSimulatorDeviceType) +
           "</deviceType>\n"
           "    <friendlyName>" +
           Escaped(options.friendlyName) +
           "</friendlyName>\n"
           "    <manufacturer>Nordvale</manufacturer>\n"
           "    <modelName>mfpsim</modelName>\n"
           "    <UDN>" +
           Escaped(udn) +
           "</UDN>\n"
           "    <presentationURL>tcp://" +
           Escaped(options.deviceAddress) +
           ":59158/</presentationURL>\n"
           "  </device>\n"
           "</root>\n";
}

class GupnpAnnouncer final : public UpnpAnnouncer {
public:
    ~GupnpAnnouncer() override
    {
        worker_.Stop();
        std::error_code ignored;
        if (!folder_.empty())
            std::filesystem::remove_all(folder_, ignored);
    }

    bool Begin(const UpnpOptions &options, std::string *problem)
    {
        udn_ = options.udn.empty() ? "uuid:" + Uuid() : options.udn;
        char folderTemplate[] = "/tmp/mfpsim-upnp-XXXXXX";
        if (mkdtemp(folderTemplate) == nullptr) {
            *problem = "cannot make a folder for the description document";
            return false;
        }
        folder_ = folderTemplate;
        std::ofstream(folder_ + "/description.xml") << Description(options, udn_);

        worker_.Start([this, options] { return SetUp(options); }, [this] { TearDown(); });
        std::unique_lock<std::mutex> hold(lock_);
        started_.wait(hold, [&] { return ready_; });
        if (!problem_.empty()) {
            *problem = problem_;
            return false;
        }
        return true;
    }

    const std::string &udn() const override { return udn_; }
    const std::vector<std::string> &locations() const override { return locations_; }

private:
    static std::string Uuid()
    {
        char *uuid = g_uuid_string_random();
        std::string text = uuid;
        g_free(uuid);
        return text;
    }

    // Called once in Run, on the worker. The results are stored before ready_ is set, all under
    // the lock, and do not change afterwards, so locations() can read them without locking once
    // Begin has returned.
    void Report(const std::string &problem, const std::vector<std::string> &locations)
    {
        std::lock_guard<std::mutex> hold(lock_);
        problem_ = problem;
        locations_ = locations;
        ready_ = true;
        started_.notify_all();
    }

    // A context on address with a port of the system's choosing. Many
    // announcers started at once (a test's crowd of devices) can still be
    // told that the port GUPnP picked is taken: a few more tries, then the
    // error stands.
    static GUPnPContext *NewContext(GInetAddress *address, GError **error)
    {
        constexpr int kTries = 5;
        for (int attempt = 1;; ++attempt) {
            GUPnPContext *context =
                gupnp_context_new_for_address(address, 0, GSSDP_UDA_VERSION_1_0, error);
            if (context != nullptr || attempt == kTries ||
                !g_error_matches(*error, G_IO_ERROR, G_IO_ERROR_ADDRESS_IN_USE))
                return context;
            g_clear_error(error);
        }
    }

    // On the worker: a context and a root device per address; false (with
    // the problem reported) when one of them fails.
    bool SetUp(const UpnpOptions &options)
    {
        std::vector<std::string> locations;
        std::string problem;
        for (const std::string &name : options.addresses) {
            GError *error = nullptr;
            GInetAddress *address = g_inet_address_new_from_string(name.c_str());
            GUPnPContext *context = address != nullptr ? NewContext(address, &error) : nullptr;
            if (address != nullptr)
                g_object_unref(address);
            GUPnPRootDevice *device = nullptr;
            if (context != nullptr) {
                contexts_.push_back(context);
                device = gupnp_root_device_new(context, "description.xml", folder_.c_str(), &error);
            }
            if (device == nullptr) {
                problem = "UPnP announcement on " + name +
                          " failed: " + (error != nullptr ? error->message : "unknown error");
                if (error != nullptr)
                    g_error_free(error);
                break;
            }
            // GSSDP paces its messages (120 ms apart by default): a shorter
            // pace gets the byebye out soon after the stop.
            gssdp_resource_group_set_message_delay(
                gupnp_root_device_get_ssdp_resource_group(device), kMessageDelayMs);
            gupnp_root_device_set_available(device, TRUE);
            devices_.push_back(device);
            locations.push_back(gupnp_device_info_get_location(GUPNP_DEVICE_INFO(device)));
        }
        if (options.addresses.empty())
            problem = "no address to announce on";
        Report(problem, locations);
        return problem.empty();
    }

    void TearDown()
    {
        // byebye: a resource group that goes while available sends it at
        // once, and cancels the answers to searches it has not sent yet
        // (made unavailable first, it would queue the byebye behind them).
        for (GUPnPRootDevice *device : devices_)
            g_object_unref(device);
        for (GUPnPContext *context : contexts_)
            g_object_unref(context);
    }

    std::vector<GUPnPContext *> contexts_;    // the worker's alone
    std::vector<GUPnPRootDevice *> devices_;  // the worker's alone
    std::string folder_;
    std::string udn_;
    std::vector<std::string> locations_;
    std::mutex lock_;
    std::condition_variable started_;
    bool ready_ = false;
    std::string problem_;
    host::GlibWorker worker_;  // last: destroyed first
};

}  // namespace

std::unique_ptr<UpnpAnnouncer> UpnpAnnouncer::Start(const UpnpOptions &options,
                                                    std::string *problem)
{
    auto announcer = std::make_unique<GupnpAnnouncer>();
    if (!announcer->Begin(options, problem))
        return nullptr;
    return announcer;
}

}  // namespace mfpsim
