/*
 * Runs one GET as a chain of asynchronous GIO steps, each started by the callback of the one
 * before: the send, then one read per piece until the stream ends, fails or passes the bound. A
 * heap-allocated Fetch carries the state along as the callbacks' user data. Once the send has
 * started, the chain ends in Finish, which frees that state and reports the result unless the
 * fetch was cancelled.
 */
#include "description_fetch.h"

#include <memory>

namespace host_upnp {
namespace {

// Read a piece at a time, so what is held is what has arrived.
constexpr gsize kPieceSize = 16 * 1024;

// GIO fills piece after the call that started the read has returned, so the buffer lives here and
// not on a stack.
struct Fetch {
    FetchDone done;
    GCancellable *cancellable = nullptr;
    SoupMessage *message = nullptr;
    GInputStream *body = nullptr;
    std::string document;
    char piece[kPieceSize];

    ~Fetch()
    {
        if (body != nullptr)
            g_object_unref(body);  // unread: libsoup drops the connection
        if (message != nullptr)
            g_object_unref(message);
        g_object_unref(cancellable);
    }
};

void Finish(Fetch *fetch, FetchResult result)
{
    std::unique_ptr<Fetch> owned(fetch);
    // A cancel may come after the operation completed but before its callback ran, so the flag is
    // asked here whatever the result says.
    if (g_cancellable_is_cancelled(fetch->cancellable))
        return;
    if (result != FetchResult::Fetched)
        fetch->document.clear();
    // An exception must not unwind through the GLib C frames that called this.
    try {
        fetch->done(result, fetch->document);
    } catch (...) {
    }
}

void ReadPiece(Fetch *fetch);

void OnPiece(GObject *source, GAsyncResult *result, gpointer data)
{
    auto *fetch = static_cast<Fetch *>(data);
    gssize got = g_input_stream_read_finish(G_INPUT_STREAM(source), result, nullptr);
    if (got < 0)
        return Finish(fetch, FetchResult::Failed);
    if (got == 0)
        return Finish(fetch, FetchResult::Fetched);
    // Checked before the append, so document never passes the bound: exactly 262,144 bytes are
    // accepted, and one byte more ends the fetch.
    if (fetch->document.size() + static_cast<size_t>(got) > kDescriptionLimit)
        return Finish(fetch, FetchResult::TooLarge);
    try {
        fetch->document.append(fetch->piece, static_cast<size_t>(got));
    } catch (...) {
        return Finish(fetch, FetchResult::Failed);
    }
    ReadPiece(fetch);
}

void ReadPiece(Fetch *fetch)
{
    g_input_stream_read_async(fetch->body, fetch->piece, sizeof fetch->piece, G_PRIORITY_DEFAULT,
                              fetch->cancellable, &OnPiece, fetch);
}

void OnSent(GObject *source, GAsyncResult *result, gpointer data)
{
    auto *fetch = static_cast<Fetch *>(data);
    fetch->body = soup_session_send_finish(SOUP_SESSION(source), result, nullptr);
    if (fetch->body == nullptr ||
        !SOUP_STATUS_IS_SUCCESSFUL(soup_message_get_status(fetch->message)))
        return Finish(fetch, FetchResult::Failed);
    SoupMessageHeaders *headers = soup_message_get_response_headers(fetch->message);
    if (soup_message_headers_get_encoding(headers) == SOUP_ENCODING_CONTENT_LENGTH &&
        soup_message_headers_get_content_length(headers) > static_cast<goffset>(kDescriptionLimit))
        return Finish(fetch, FetchResult::TooLarge);
    ReadPiece(fetch);
}

}  // namespace

bool FetchDescription(SoupSession *session, const char *url, GCancellable *cancellable,
                      FetchDone done)
{
    auto fetch = std::make_unique<Fetch>();
    fetch->done = std::move(done);
    fetch->cancellable = G_CANCELLABLE(g_object_ref(cancellable));
    fetch->message = soup_message_new(SOUP_METHOD_GET, url);
    if (fetch->message == nullptr)
        return false;
    // From here the callbacks own the Fetch and Finish frees it; on the early return above the
    // unique_ptr still does.
    Fetch *started = fetch.release();
    soup_session_send_async(session, started->message, G_PRIORITY_DEFAULT, started->cancellable,
                            &OnSent, started);
    return true;
}

}  // namespace host_upnp
