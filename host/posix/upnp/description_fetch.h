// A device's description document over HTTP, read with a bound: a document
// longer than kDescriptionLimit is refused, by its announced length before
// any of it is read, or as soon as more than the bound has arrived (chunked
// or ended by the connection's close), so a device cannot make a search hold
// more than the bound per description it waits for.
#ifndef QUARTO_HOST_POSIX_UPNP_DESCRIPTION_FETCH_H
#define QUARTO_HOST_POSIX_UPNP_DESCRIPTION_FETCH_H

#include <libsoup/soup.h>

#include <cstddef>
#include <functional>
#include <string>

namespace host_upnp {

// Real descriptions are a few KiB.
constexpr size_t kDescriptionLimit = 256 * 1024;

enum class FetchResult {
    Fetched,   // the whole document, at most kDescriptionLimit bytes
    TooLarge,  // longer than kDescriptionLimit: nothing kept
    Failed     // no answer, an HTTP failure status or a broken transfer
};

using FetchDone = std::function<void(FetchResult result, const std::string &document)>;

// Starts a GET of url with session on the thread-default main context, which
// must run for it. done runs there once, later (never inside this call), with
// the document when Fetched and empty text otherwise; it never runs once
// cancellable is cancelled (which the fetch holds a reference to). The
// session's own time-out bounds a silent device. False, and done never runs,
// when url is not an HTTP URL. Throws std::bad_alloc.
bool FetchDescription(SoupSession *session, const char *url, GCancellable *cancellable,
                      FetchDone done);

}  // namespace host_upnp

#endif
