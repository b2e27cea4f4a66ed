// The search on a GLib worker (host/posix/glib_worker.h): GUPnP's and GSSDP's
// objects are made, used and dropped on the worker thread alone. Per network
// context an SSDP browser finds the devices; their descriptions are fetched
// with a bound (description_fetch.h) and read here (description_parse.h);
// the presence count (presence_count.h) makes one report per device.
#include "search.h"

#include <libgupnp/gupnp.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "description_fetch.h"
#include "description_parse.h"
#include "host/posix/glib_worker.h"
#include "presence_count.h"

namespace host_upnp {
namespace {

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

// The UDN of the device a USN names: "uuid:..." alone, or followed by
// "::upnp:rootdevice" or "::urn:<domain>:device:<type>:<version>". False
// for a service's USN and anything else.
bool DeviceUdn(const char *usn, std::string *udn)
{
    if (usn == nullptr || std::strncmp(usn, "uuid:", 5) != 0)
        return false;
    const char *separator = std::strstr(usn, "::");
    if (separator == nullptr) {
        *udn = usn;
        return true;
    }
    const char *rest = separator + 2;
    if (std::strstr(rest, "::") != nullptr)
        return false;
    bool device = std::strncmp(rest, "upnp:rootdevice", 15) == 0;
    if (!device && std::strncmp(rest, "urn:", 4) == 0) {
        const char *kind = std::strchr(rest + 4, ':');  // after the domain
        device = kind != nullptr && std::strncmp(kind, ":device:", 8) == 0;
    }
    if (!device)
        return false;
    udn->assign(usn, static_cast<size_t>(separator - usn));
    return true;
}

// What the context manager offers may grow and shrink; each context gets its
// browser, whose handlers are disconnected before it is dropped.
struct Browser {
    GUPnPContext *context;
    GSSDPResourceBrowser *browser;
    gulong available;
    gulong unavailable;
    std::map<std::string, GCancellable *> fetching;  // per device (its cut UDN)
};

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
        for (std::unique_ptr<Browser> &browser : browsers_)
            DropBrowser(*browser);
        browsers_.clear();
        g_signal_handler_disconnect(manager_, contextAvailable_);
        g_signal_handler_disconnect(manager_, contextUnavailable_);
        g_object_unref(manager_);
    }

    // Its fetches are cancelled: their answers never come.
    void DropBrowser(Browser &browser)
    {
        g_signal_handler_disconnect(browser.browser, browser.available);
        g_signal_handler_disconnect(browser.browser, browser.unavailable);
        for (auto &fetch : browser.fetching) {
            g_cancellable_cancel(fetch.second);
            g_object_unref(fetch.second);
        }
        pendingFetches_ -= browser.fetching.size();
        browser.fetching.clear();
        gssdp_resource_browser_set_active(browser.browser, FALSE);
        g_object_unref(browser.browser);
    }

    Browser *Find(const void *browserOrContext)
    {
        for (std::unique_ptr<Browser> &browser : browsers_)
            if (browser->browser == browserOrContext || browser->context == browserOrContext)
                return browser.get();
        return nullptr;
    }

    static void OnContextAvailable(GUPnPContextManager *, GUPnPContext *context, gpointer data)
    {
        auto *self = static_cast<GupnpSearch *>(data);
        // No proxy: descriptions are fetched from the device itself.
        soup_session_set_proxy_resolver(gupnp_context_get_session(context), nullptr);
        GSSDPResourceBrowser *browser =
            gssdp_resource_browser_new(GSSDP_CLIENT(context), self->target_.c_str());
        if (browser == nullptr)
            return;
        try {
            self->browsers_.push_back(
                std::make_unique<Browser>(Browser{context, browser, 0, 0, {}}));
        } catch (...) {
            g_object_unref(browser);
            return;
        }
        Browser &entry = *self->browsers_.back();
        entry.available = g_signal_connect(browser, "resource-available",
                                           G_CALLBACK(&GupnpSearch::OnResourceAvailable), self);
        entry.unavailable = g_signal_connect(browser, "resource-unavailable",
                                             G_CALLBACK(&GupnpSearch::OnResourceUnavailable), self);
        gssdp_resource_browser_set_mx(browser,
                                      static_cast<gushort>(SearchDelaySeconds(self->windowMs_)));
        gssdp_resource_browser_set_active(browser, TRUE);
    }

    // The devices that were present on that context alone depart with it.
    static void OnContextUnavailable(GUPnPContextManager *, GUPnPContext *context, gpointer data)
    {
        auto *self = static_cast<GupnpSearch *>(data);
        auto found =
            std::find_if(self->browsers_.begin(), self->browsers_.end(),
                         [&](const std::unique_ptr<Browser> &b) { return b->context == context; });
        if (found == self->browsers_.end())
            return;
        self->DropBrowser(**found);
        self->browsers_.erase(found);
        try {
            for (const std::string &udn : self->presence_.DropContext(context))
                self->sink_->Unavailable(udn);
        } catch (...) {
        }
    }

    // A device, once per browser and USN (SSDP repeats go no further than
    // the browser): its description is fetched unless the device is present
    // on this context or being fetched already, was refused, or the search
    // holds as many devices as it takes.
    static void OnResourceAvailable(GSSDPResourceBrowser *resourceBrowser, const char *usn,
                                    GList *locations, gpointer data)
    {
        auto *self = static_cast<GupnpSearch *>(data);
        try {
            Browser *browser = self->Find(resourceBrowser);
            std::string udn;
            if (browser == nullptr || locations == nullptr || !DeviceUdn(usn, &udn))
                return;
            const std::string key = Text(udn.c_str());
            if (self->refused_.count(key) != 0 || self->presence_.Has(browser->context, key) ||
                browser->fetching.count(key) != 0 || !self->presence_.Takes(key) ||
                self->pendingFetches_ >= kSearchDeviceLimit)
                return;
            self->Fetch(*browser, udn, key, static_cast<const char *>(locations->data));
        } catch (...) {
        }
    }

    void Fetch(Browser &browser, const std::string &udn, const std::string &key,
               const char *location)
    {
        char *url = gupnp_context_rewrite_uri(browser.context, location);
        if (url == nullptr)
            return;
        GCancellable *cancellable = g_cancellable_new();
        browser.fetching[key] = cancellable;
        ++pendingFetches_;
        GUPnPContext *context = browser.context;
        std::string shown = Text(location);
        bool started = false;
        try {
            started = FetchDescription(
                gupnp_context_get_session(context), url, cancellable,
                [this, context, udn, key, shown](FetchResult result, const std::string &document) {
                    OnFetched(context, udn, key, shown, result, document);
                });
        } catch (...) {
        }
        g_free(url);
        if (!started)
            EndFetch(browser, key);
    }

    void EndFetch(Browser &browser, const std::string &key)
    {
        auto found = browser.fetching.find(key);
        if (found == browser.fetching.end())
            return;
        g_object_unref(found->second);
        browser.fetching.erase(found);
        --pendingFetches_;
    }

    void OnFetched(GUPnPContext *context, const std::string &udn, const std::string &key,
                   const std::string &location, FetchResult result, const std::string &document)
    {
        Browser *browser = Find(context);
        if (browser == nullptr)
            return;  // not reached: a dropped browser's fetches are cancelled
        EndFetch(*browser, key);
        if (result == FetchResult::TooLarge) {
            Refuse(key, location);
            return;
        }
        FoundDevice device;
        if (result != FetchResult::Fetched ||
            !ParseDescription(document.data(), document.size(), udn, &device))
            return;
        device.type = Text(device.type.c_str());
        device.udn = key;
        device.friendlyName = Text(device.friendlyName.c_str());
        device.modelName = Text(device.modelName.c_str());
        device.presentationUrl = Text(device.presentationUrl.c_str());
        device.location = location;
        if (presence_.Arrive(context, key))
            sink_->Available(device);
    }

    // A device whose description is over the bound is not fetched again by
    // this search, and logged once.
    void Refuse(const std::string &key, const std::string &location)
    {
        if (refused_.size() >= kSearchDeviceLimit || !refused_.insert(key).second)
            return;
        gchar *udnShown = g_strescape(key.c_str(), nullptr);
        gchar *urlShown = g_strescape(location.c_str(), nullptr);
        g_log("host-upnp", G_LOG_LEVEL_WARNING,
              "device %s not reported: its description at %s is over %zu bytes", udnShown, urlShown,
              kDescriptionLimit);
        g_free(udnShown);
        g_free(urlShown);
    }

    static void OnResourceUnavailable(GSSDPResourceBrowser *resourceBrowser, const char *usn,
                                      gpointer data)
    {
        auto *self = static_cast<GupnpSearch *>(data);
        try {
            Browser *browser = self->Find(resourceBrowser);
            std::string udn;
            if (browser == nullptr || !DeviceUdn(usn, &udn))
                return;
            const std::string key = Text(udn.c_str());
            auto fetch = browser->fetching.find(key);
            if (fetch != browser->fetching.end()) {
                g_cancellable_cancel(fetch->second);
                self->EndFetch(*browser, key);
            }
            if (self->presence_.Depart(browser->context, key))
                self->sink_->Unavailable(key);
        } catch (...) {
        }
    }

    std::string target_;
    unsigned windowMs_;
    SearchSink *sink_;
    GUPnPContextManager *manager_ = nullptr;
    gulong contextAvailable_ = 0;
    gulong contextUnavailable_ = 0;
    std::vector<std::unique_ptr<Browser>> browsers_;
    PresenceCount presence_;
    std::set<std::string> refused_;  // cut UDNs, at most kSearchDeviceLimit
    size_t pendingFetches_ = 0;      // over every browser
    host::GlibWorker worker_;        // last: stopped before the members it uses go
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
