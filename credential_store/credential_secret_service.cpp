/*
 * Looks up, stores and clears device logins through libsecret functions found at run time. Each
 * public call first asks for a usable library, which needs a known session bus and all the
 * symbols, and returns Unavailable without it, so that the caller can turn to another store. The
 * library is loaded at most once and its function table is shared by the whole process. Errors of
 * the library calls all go through Failure, which frees them and decides between an absent service
 * and a real failure.
 */
#include "credential_secret_service.h"

#include <dlfcn.h>
#include <libsecret/secret.h>
#include <sys/stat.h>

#include <cstdlib>
#include <mutex>

namespace {

// The calls of libsecret and GLib this store makes, resolved at run time.
struct Library {
    // decltype takes only the types from the headers. The functions are not referenced, so the
    // program needs no link to libsecret or GLib.
    decltype(&secret_password_lookup_sync) lookup = nullptr;
    decltype(&secret_password_store_sync) store = nullptr;
    decltype(&secret_password_clear_sync) clear = nullptr;
    decltype(&secret_password_free) freePassword = nullptr;
    decltype(&g_error_free) freeError = nullptr;
    decltype(&g_dbus_error_quark) dbusError = nullptr;
    decltype(&g_io_error_quark) ioError = nullptr;
};

// The field passed in fixes Function, so the cast of dlsym's result always matches the field's
// declared type.
template <typename Function> bool Resolve(void *handle, const char *name, Function *function)
{
    *function = reinterpret_cast<Function>(dlsym(handle, name));
    return *function != nullptr;
}

// Loaded once and kept for the process (GLib cannot be unloaded safely).
const Library *Loaded()
{
    static Library library;
    static bool ok = false;
    static std::once_flag once;
    // Threads that arrive together wait for the one load. A failed load is remembered too: later
    // calls get nullptr without another try.
    std::call_once(once, [] {
        void *handle = dlopen("libsecret-1.so.0", RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr)
            return;
        // ok becomes true only when every symbol was found, so a caller never sees a partly filled
        // table.
        ok = Resolve(handle, "secret_password_lookup_sync", &library.lookup) &&
             Resolve(handle, "secret_password_store_sync", &library.store) &&
             Resolve(handle, "secret_password_clear_sync", &library.clear) &&
             Resolve(handle, "secret_password_free", &library.freePassword) &&
             Resolve(handle, "g_error_free", &library.freeError) &&
             Resolve(handle, "g_dbus_error_quark", &library.dbusError) &&
             Resolve(handle, "g_io_error_quark", &library.ioError);
    });
    return ok ? &library : nullptr;
}

// A session bus to talk to: named by the environment, or the user's bus
// socket. Never started here (libsecret would otherwise launch one).
bool SessionBusKnown()
{
    const char *address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address != nullptr && *address != 0)
        return true;
    const char *runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || *runtime == 0)
        return false;
    // Without an address in the environment, "$XDG_RUNTIME_DIR/bus" has to exist and be a socket;
    // a plain file of that name does not count.
    struct stat seen;
    return stat((std::string(runtime) + "/bus").c_str(), &seen) == 0 && S_ISSOCK(seen.st_mode);
}

const SecretSchema *Schema()
{
    // The entry with a null name ends the attribute list. With SECRET_SCHEMA_NONE libsecret also
    // matches the schema's name, so items of other schemas with the same attributes are not
    // touched.
    static const SecretSchema schema = {"org.quarto.DeviceLogin",
                                        SECRET_SCHEMA_NONE,
                                        {{"host", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                         {"user", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                         {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                                        0,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr};
    return &schema;
}

// The outcome of a call that failed with error (freed here): Unavailable
// when the bus or the service is not there, else Failed with the message.
ServiceOutcome Failure(const Library &library, GError *error, std::string *problem)
{
    if (error == nullptr) {
        *problem = "the Secret Service failed without saying why";
        return ServiceOutcome::Failed;
    }
    // From the D-Bus domain only the listed codes mean that the service is absent; an
    // access-denied error, for example, is Failed. From the GIO domain every code counts as
    // absent. The domains are compared at run time because GLib assigns quarks dynamically.
    const bool absent =
        (error->domain == library.dbusError() &&
         (error->code == G_DBUS_ERROR_SERVICE_UNKNOWN ||
          error->code == G_DBUS_ERROR_NAME_HAS_NO_OWNER || error->code == G_DBUS_ERROR_NO_SERVER ||
          error->code == G_DBUS_ERROR_SPAWN_EXEC_FAILED ||
          error->code == G_DBUS_ERROR_SPAWN_SERVICE_NOT_FOUND ||
          error->code == G_DBUS_ERROR_DISCONNECTED)) ||
        error->domain == library.ioError();
    *problem = std::string("the Secret Service: ") + (error->message ? error->message : "?");
    // The message has been copied into *problem by now; freeing the error releases it.
    library.freeError(error);
    return absent ? ServiceOutcome::Unavailable : ServiceOutcome::Failed;
}

const Library *Usable()
{
    return SessionBusKnown() ? Loaded() : nullptr;
}

}  // namespace

ServiceOutcome SecretServiceLookup(const std::string &host, const std::string &user,
                                   SecretText *password, std::string *problem)
{
    const Library *library = Usable();
    if (library == nullptr)
        return ServiceOutcome::Unavailable;
    GError *error = nullptr;
    // The attribute names and values are variadic and must end with a null pointer. Both host and
    // user have to match, so an item of another user at this host is not found.
    gchar *found = library->lookup(Schema(), nullptr, &error, "host", host.c_str(), "user",
                                   user.c_str(), nullptr);
    // A null result means either an error or no item, so the error is checked first.
    if (error != nullptr)
        return Failure(*library, error, problem);
    if (found == nullptr)
        return ServiceOutcome::NotFound;
    password->Assign(found, std::char_traits<char>::length(found));
    library->freePassword(found);  // wipes it
    return ServiceOutcome::Done;
}

ServiceOutcome SecretServiceStore(const std::string &host, const std::string &user,
                                  const SecretText &password, std::string *problem)
{
    const Library *library = Usable();
    if (library == nullptr)
        return ServiceOutcome::Unavailable;
    // A store replaces only an item whose attributes all match. Without this step, storing "bob"
    // for a host that has "alice" would leave two items. An Unavailable from here goes to the
    // caller unchanged.
    int forgotten = 0;
    const ServiceOutcome cleared = SecretServiceForget(host, &forgotten, problem);
    if (cleared != ServiceOutcome::Done)
        return cleared;
    const std::string label = "Quarto device login: " + user + " at " + host;
    GError *error = nullptr;
    if (!library->store(Schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), password.c_str(),
                        nullptr, &error, "host", host.c_str(), "user", user.c_str(), nullptr))
        return Failure(*library, error, problem);
    return ServiceOutcome::Done;
}

ServiceOutcome SecretServiceForget(const std::string &host, int *forgotten, std::string *problem)
{
    *forgotten = 0;
    const Library *library = Usable();
    if (library == nullptr)
        return ServiceOutcome::Unavailable;
    GError *error = nullptr;
    // The query leaves out the user, so it matches the host's item whoever it belongs to. The
    // result only says whether something was removed, hence 1 or 0 and no real count.
    const gboolean removed =
        library->clear(Schema(), nullptr, &error, "host", host.c_str(), nullptr);
    if (error != nullptr)
        return Failure(*library, error, problem);
    *forgotten = removed ? 1 : 0;
    return ServiceOutcome::Done;
}
