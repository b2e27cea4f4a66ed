// quarto-escl: a device of the Quarto family as a driverless eSCL scanner.
// The gateway serves HTTP and starts a worker process (this program again,
// with --worker) for each conversation with the device. docs/escl.md.
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#include <CLI/CLI.hpp>

#include "device_credentials.h"
#include "dnssd_advertiser.h"
#include "escl_worker.h"
#include "http_server.h"
#include "listen_interface.h"
#include "scan_service.h"

namespace {

// Read by the main loop and the advertising thread: an atomic, lock-free
// and so safe to set in the handler.
std::atomic<bool> g_stop{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

void OnStop(int)
{
    g_stop = true;
}

struct Settings {
    std::string device;
    bool ssl = false;
    std::string user;
    std::string account;
    HttpServerOptions http;
    bool dnssd = true;
    std::string tlsCertificate;  // paths
    std::string tlsKey;
    int jobTimeout = 60;
    int pageTimeout = 300;
    // The worker's side.
    std::string worker;
    std::string source = "Platen";
    bool duplex = false;
    std::string mode = "RGB24";
    int resolution = 300;
    std::string region;
    std::string format = "image/jpeg";
    std::string folder;
};

// The PEM text of a certificate or key file: at most 1 MiB.
bool ReadPem(const std::string &path, std::string *text, std::string *problem)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *problem = "\"" + path + "\" cannot be read";
        return false;
    }
    constexpr std::streamsize kLargest = 1 << 20;
    text->resize(static_cast<size_t>(kLargest) + 1);
    in.read(&(*text)[0], kLargest + 1);
    text->resize(static_cast<size_t>(in.gcount()));
    if (text->size() > static_cast<size_t>(kLargest) || text->empty()) {
        *problem = "\"" + path + "\" is no PEM file (empty, or over 1 MiB)";
        return false;
    }
    return true;
}

bool ReadRegion(const std::string &text, EsclScanSettings *settings)
{
    std::istringstream in(text);
    char comma1 = 0, comma2 = 0, comma3 = 0;
    return static_cast<bool>(in >> settings->xOffset >> comma1 >> settings->yOffset >> comma2 >>
                             settings->width >> comma3 >> settings->height) &&
           comma1 == ',' && comma2 == ',' && comma3 == ',';
}

int RunWorker(const Settings &settings)
{
    WorkerOptions options;
    options.host = settings.device;
    options.ssl = settings.ssl;
    options.user = settings.user;
    options.account = settings.account;
    options.folder = settings.folder;
    if (settings.worker == "probe")
        return RunProbeWorker(options);
    EsclScanSettings &scan = options.settings;
    scan.duplex = settings.duplex;
    scan.resolution = settings.resolution;
    if (settings.worker != "scan" || !EsclSourceFromName(settings.source, &scan.source) ||
        !EsclColourFromName(settings.mode, &scan.colour) ||
        !EsclFormatFromMime(settings.format, &scan.format) || !ReadRegion(settings.region, &scan) ||
        settings.folder.empty()) {
        std::cerr << "quarto-escl: the worker's arguments are not complete\n";
        return 2;
    }
    return RunScanWorker(options);
}

// Advertises the gateway for a device of capabilities, where it can be
// reached.
void Advertise(const DeviceCapabilities &capabilities, const Settings &settings, uint16_t port,
               std::unique_ptr<DnsSdAdvertiser> *advertiser)
{
    int interfaceIndex = -1, family = 0;
    std::string why, problem;
    if (!ListenInterface(settings.http.address, &interfaceIndex, &family, &why)) {
        std::cerr << "quarto-escl: not advertised over DNS-SD: " << why << "\n";
        return;
    }
    DnsSdAdvert advert = EsclAdvert(capabilities, port, StableUuid(settings.device));
    if (!settings.http.tlsCertificate.empty())
        advert.type = kEsclTlsServiceType;
    advert.interfaceIndex = interfaceIndex;
    advert.family = family;
    *advertiser = CreateDnsSdAdvertiser();
    if (!(*advertiser)->Start(advert, &problem))
        std::cerr << "quarto-escl: not advertised over DNS-SD: " << problem << "\n";
}

int RunGateway(Settings &settings)
{
    // Checked here, so that a missing password is said once at the start
    // rather than by every worker.
    DeviceCredentials credentials;
    std::string problem;
    if (!GatherDeviceCredentials(settings.device, settings.user, settings.account, &credentials,
                                 &problem)) {
        std::cerr << "quarto-escl: " << problem << "\n";
        return 2;
    }
    if (settings.tlsCertificate.empty() != settings.tlsKey.empty()) {
        std::cerr << "quarto-escl: --tls-certificate and --tls-key go together\n";
        return 2;
    }
    if (!settings.tlsCertificate.empty() &&
        (!ReadPem(settings.tlsCertificate, &settings.http.tlsCertificate, &problem) ||
         !ReadPem(settings.tlsKey, &settings.http.tlsKey, &problem))) {
        std::cerr << "quarto-escl: " << problem << "\n";
        return 2;
    }
    ScanServiceOptions options;
    options.host = settings.device;
    options.ssl = settings.ssl;
    options.user = settings.user;
    options.account = settings.account;
    options.workerProgram = OwnProgramPath();
    options.idleJobMs = settings.jobTimeout * 1000;
    options.pageTimeoutMs = settings.pageTimeout * 1000;
    ScanService service(options);
    HttpServer server(service);
    if (!server.Start(settings.http, &problem)) {
        std::cerr << "quarto-escl: " << problem << "\n";
        return 1;
    }
    const bool v6 = settings.http.address.find(':') != std::string::npos;
    const bool tls = !settings.http.tlsCertificate.empty();
    std::cout << "quarto-escl: listening on " << (tls ? "https" : "http") << "://"
              << (v6 ? "[" : "") << settings.http.address << (v6 ? "]" : "") << ":" << server.port()
              << "/eSCL for " << settings.device << std::endl;
    // The device's capabilities, probed once at the start (a client's first
    // request need not wait for a login; clients give it a few seconds),
    // and the advert they fill: a probe may take its time, so a thread of
    // its own tries every 10 s until the device has answered.
    std::unique_ptr<DnsSdAdvertiser> advertiser;
    std::thread advertising([&] {
        for (int tick = 0; !g_stop; ++tick) {
            DeviceCapabilities capabilities;
            std::string unreachable;  // the service logs what it has to say
            if (tick % 40 == 0 && service.Capabilities(&capabilities, &unreachable)) {
                if (settings.dnssd)
                    Advertise(capabilities, settings, server.port(), &advertiser);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
        }
    });
    while (!g_stop) {
        service.Housekeep();
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    std::cout << "quarto-escl: stopping" << std::endl;
    // No new connection; a fetch that waits on the job returns once it is
    // cancelled; then the connections' threads can end.
    server.Quiesce();
    service.Shutdown();
    advertising.join();
    advertiser.reset();  // withdrawn before the service goes
    server.Stop();
    return 0;
}

// The gateway or a worker; every failure is a status, and what could throw
// here (allocation, a flag's value) is caught in main.
int Run(int argc, char **argv)
{
    Settings settings;
    CLI::App app("quarto-escl: a Quarto device as a driverless eSCL scanner over HTTP.\n"
                 "The device's password comes from TOLVEX_PASSWORD (TOLVEX_ACCOUNT_PASSWORD)\n"
                 "or the login stored for it with \"tolvex login\".",
                 "quarto-escl");
    app.add_option("--device", settings.device, "the device's host (IP address or name)")
        ->required();
    app.add_flag("--ssl", settings.ssl, "connect to the device over SSL");
    app.add_option("--user", settings.user, "the user name of the device's login");
    app.add_option("--account", settings.account, "the account name, when the device asks");
    app.add_option("--address", settings.http.address,
                   "the address to listen on (default 127.0.0.1: this machine only)");
    app.add_option("--port", settings.http.port, "the port to listen on (default 8080; 0: any)");
    app.add_option("--tls-certificate", settings.tlsCertificate,
                   "serve HTTPS with this certificate (PEM; with --tls-key)");
    app.add_option("--tls-key", settings.tlsKey, "the certificate's private key (PEM)");
    app.add_flag("!--no-dnssd", settings.dnssd,
                 "do not advertise the scanner over DNS-SD (_uscan._tcp through Avahi)");
    app.add_option("--max-clients", settings.http.maxConnections,
                   "connections served at once (default 16)")
        ->check(CLI::Range(1, 1024));
    app.add_option("--client-timeout", settings.http.idleTimeoutSeconds,
                   "seconds a silent connection is kept (default 15)")
        ->check(CLI::Range(1, 3600));
    app.add_option("--job-timeout", settings.jobTimeout,
                   "seconds a job waits for its client to fetch a page (default 60)")
        ->check(CLI::Range(1, 3600));
    app.add_option("--page-timeout", settings.pageTimeout,
                   "seconds one page may take at the device (default 300)")
        ->check(CLI::Range(1, 3600));
    // The worker modes: the gateway starts its workers with these.
    app.add_option("--worker", settings.worker)->group("")->check(CLI::IsMember({"probe", "scan"}));
    app.add_option("--source", settings.source)->group("");
    app.add_flag("--duplex", settings.duplex)->group("");
    app.add_option("--mode", settings.mode)->group("");
    app.add_option("--resolution", settings.resolution)->group("");
    app.add_option("--region", settings.region)->group("");
    app.add_option("--format", settings.format)->group("");
    app.add_option("--folder", settings.folder)->group("");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError &e) {
        return app.exit(e);
    }

    if (!settings.worker.empty())
        return RunWorker(settings);
    signal(SIGPIPE, SIG_IGN);
    struct sigaction action = {};
    action.sa_handler = OnStop;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    return RunGateway(settings);
}

}  // namespace

int main(int argc, char **argv)
{
    try {
        return Run(argc, argv);
    } catch (const std::exception &e) {
        std::cerr << "quarto-escl: " << e.what() << "\n";
        return 1;
    }
}
