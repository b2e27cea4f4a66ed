// The GUPnP search on a GLib worker (host/posix/glib_worker.h): GUPnP's
// objects are made, used and dropped on the worker thread alone.
#include "search.h"

#include <libgupnp/gupnp.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "host/posix/glib_worker.h"

namespace host_upnp {
namespace {

// What the context manager offers may grow and shrink; each context gets its
// control point, whose handlers are disconnected before it is dropped (a
// control point being disposed reports its devices unavailable).
struct ControlPoint {
    GUPnPContext *context;
    GUPnPControlPoint *point;
    gulong available;
    gulong unavailable;
};

// The SSDP answer delay asked for: the window leaves about two seconds for
// fetching the descriptions (at least 1 s, at most 5 s).
unsigned SearchDelaySeconds(unsigned windowMs)
{
    unsigned seconds = windowMs / 1000;
    return std::clamp(seconds > 2 ? seconds - 2 : 1u, 1u, 5u);
}

// A device's texts come from the network: at most this many bytes of each are
// kept (cut after a whole UTF-8 character), so a flood of reports waiting in
// a queue stays bounded. The library keeps 255 bytes of each.
constexpr size_t kTextLimit = 1024;

std::string Text(const char *text)
{
    if (text == nullptr)
        return "";
    size_t length = strnlen(text, kTextLimit + 1);
    if (length > kTextLimit) {
        length = kTextLimit;
        while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
            --length;  // text[length] continues a character: cut before it
    }
    return std::string(text, length);
}

class GupnpSearch final : public Search {
public:
    GupnpSearch(const std::string &target, unsigned windowMs, SearchSink *sink)
        : target_(target),
          windowMs_(windowMs),
          sink_(sink)
    {
    }

    ~GupnpSearch() override { worker_.Stop(); }

    void Begin()
    {
        worker_.Start([this] { return SetUp(); }, [this] { TearDown(); });
    }

private:
    bool SetUp()
    {
        manager_ =
            gupnp_context_manager_create_full(GSSDP_UDA_VERSION_1_0, G_SOCKET_FAMILY_IPV4, 0);
        contextAvailable_ = g_signal_connect(manager_, "context-available",
                                             G_CALLBACK(&GupnpSearch::OnContextAvailable), this);
        contextUnavailable_ = g_signal_connect(
            manager_, "context-unavailable", G_CALLBACK(&GupnpSearch::OnContextUnavailable), this);

        // g_timeout_source_new + attach: g_timeout_add would use the global
        // context, which nobody runs here.
        GSource *window = g_timeout_source_new(windowMs_);
        g_source_set_callback(
            window,
            [](gpointer self) -> gboolean {
                static_cast<GupnpSearch *>(self)->sink_->WindowEnded();
                return G_SOURCE_REMOVE;
            },
            this, nullptr);
        g_source_attach(window, worker_.context());
        g_source_unref(window);
        return true;
    }

    void TearDown()
    {
        for (ControlPoint &point : points_)
            DropPoint(point);
        points_.clear();
        g_signal_handler_disconnect(manager_, contextAvailable_);
        g_signal_handler_disconnect(manager_, contextUnavailable_);
        g_object_unref(manager_);
    }

    static void DropPoint(ControlPoint &point)
    {
        g_signal_handler_disconnect(point.point, point.available);
        g_signal_handler_disconnect(point.point, point.unavailable);
        gssdp_resource_browser_set_active(GSSDP_RESOURCE_BROWSER(point.point), FALSE);
        g_object_unref(point.point);
    }

    static void OnContextAvailable(GUPnPContextManager *manager, GUPnPContext *context,
                                   gpointer data)
    {
        auto *self = static_cast<GupnpSearch *>(data);
        // No proxy: descriptions are fetched from the device itself.
        soup_session_set_proxy_resolver(gupnp_context_get_session(context), nullptr);
        GUPnPControlPoint *point = gupnp_control_point_new(context, self->target_.c_str());
        if (point == nullptr)
            return;
        ControlPoint entry{context, point, 0, 0};
        entry.available = g_signal_connect(point, "device-proxy-available",
                                           G_CALLBACK(&GupnpSearch::OnDeviceAvailable), self);
        entry.unavailable = g_signal_connect(point, "device-proxy-unavailable",
                                             G_CALLBACK(&GupnpSearch::OnDeviceUnavailable), self);
        gssdp_resource_browser_set_mx(GSSDP_RESOURCE_BROWSER(point),
                                      static_cast<gushort>(SearchDelaySeconds(self->windowMs_)));
        gssdp_resource_browser_set_active(GSSDP_RESOURCE_BROWSER(point), TRUE);
        gupnp_context_manager_manage_control_point(manager, point);
        self->points_.push_back(entry);
    }

    static void OnContextUnavailable(GUPnPContextManager *, GUPnPContext *context, gpointer data)
    {
        auto *self = static_cast<GupnpSearch *>(data);
        auto found = std::find_if(self->points_.begin(), self->points_.end(),
                                  [&](const ControlPoint &p) { return p.context == context; });
        if (found == self->points_.end())
            return;
        DropPoint(*found);
        self->points_.erase(found);
    }

    static void OnDeviceAvailable(GUPnPControlPoint *, GUPnPDeviceProxy *proxy, gpointer data)
    {
        auto *self = static_cast<GupnpSearch *>(data);
        GUPnPDeviceInfo *info = GUPNP_DEVICE_INFO(proxy);
        FoundDevice device;
        device.type = Text(gupnp_device_info_get_device_type(info));
        device.udn = Text(gupnp_device_info_get_udn(info));
        device.location = Text(gupnp_device_info_get_location(info));
        char *name = gupnp_device_info_get_friendly_name(info);
        device.friendlyName = Text(name);
        g_free(name);
        char *model = gupnp_device_info_get_model_name(info);
        device.modelName = Text(model);
        g_free(model);
        // Where the device itself is reached, which its description may
        // name apart from the address it serves the description from.
        char *presentation = gupnp_device_info_get_presentation_url(info);
        device.presentationUrl = Text(presentation);
        g_free(presentation);
        if (device.type.empty() || device.udn.empty())
            return;
        self->sink_->Available(device);
    }

    static void OnDeviceUnavailable(GUPnPControlPoint *, GUPnPDeviceProxy *proxy, gpointer data)
    {
        auto *self = static_cast<GupnpSearch *>(data);
        std::string udn = Text(gupnp_device_info_get_udn(GUPNP_DEVICE_INFO(proxy)));
        if (!udn.empty())
            self->sink_->Unavailable(udn);
    }

    std::string target_;
    unsigned windowMs_;
    SearchSink *sink_;
    GUPnPContextManager *manager_ = nullptr;
    gulong contextAvailable_ = 0;
    gulong contextUnavailable_ = 0;
    std::vector<ControlPoint> points_;
    host::GlibWorker worker_;  // last: stopped before the members it uses go
};

}  // namespace

std::unique_ptr<Search> Search::Start(const std::string &target, unsigned windowMs,
                                      SearchSink *sink)
{
    try {
        auto search = std::make_unique<GupnpSearch>(target, windowMs, sink);
        search->Begin();
        return search;
    } catch (...) {
        return nullptr;
    }
}

}  // namespace host_upnp
