// mfpsim: runs the device simulator until SIGINT or SIGTERM. See --help and
// docs/simulator.md.
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include <net/if.h>
#include <pthread.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include "simulator.h"
#include "upnp_announcer.h"

namespace {

constexpr char kDefaultAddress[] = "127.0.0.1";

// The three %s take, in order, the default address, the device type and the friendly name; the
// name is read from a fresh UpnpOptions, so the help follows that default.
void PrintUsage(FILE *out)
{
    std::fprintf(out,
                 "usage: mfpsim [--address A] [--scenario FILE] [--cert FILE --key FILE]\n"
                 "              [--upnp [--friendly-name NAME]]\n"
                 "\n"
                 "Plays a networked multifunction device on a loopback address: the\n"
                 "device's TCP socket interface on port 59158 (plain) and 59159 (TLS).\n"
                 "Runs until interrupted (Ctrl-C, SIGTERM).\n"
                 "\n"
                 "  --address A      IPv4 address in 127.0.0.0/8 to listen on\n"
                 "                   (default %s)\n"
                 "  --scenario FILE  the device to play, as JSON (default: the built-in\n"
                 "                   device of tools/mfpsim/scenarios/default.json)\n"
                 "  --cert FILE      TLS certificate (PEM); with --key. Without them a\n"
                 "  --key FILE       self-signed certificate is made at start\n"
                 "  --upnp           also announce the device as a UPnP root device on\n"
                 "                   loopback, with its description document over HTTP,\n"
                 "                   device type\n"
                 "                   %s;\n"
                 "                   byebye at the stop.\n"
                 "                   Loopback must carry multicast (ip link set lo\n"
                 "                   multicast on; ip route add 239.0.0.0/8 dev lo)\n"
                 "  --friendly-name NAME\n"
                 "                   the UPnP friendly name (default \"%s\")\n"
                 "  --print-default-scenario\n"
                 "                   print the built-in scenario and exit\n"
                 "  --help           this text\n",
                 kDefaultAddress, mfpsim::kSimulatorDeviceType,
                 mfpsim::UpnpOptions().friendlyName.c_str());
}

// An empty string means the option was not given, so --address "" acts like no --address at all.
struct Arguments {
    std::string address;
    std::string scenarioFile;
    std::string certFile;
    std::string keyFile;
    std::string friendlyName;
    bool upnp = false;
    bool help = false;
    bool printDefault = false;
};

// False with *problem for an unknown option or a missing value.
bool ParseArguments(int argc, char **argv, Arguments *args, std::string *problem)
{
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        // Stays null unless a known option takes a value, which is how an unknown option is told
        // below.
        std::string *value = nullptr;
        // Options without a value continue at once, so the lookup of a value below never takes the
        // argument after them.
        if (option == "--help" || option == "-h") {
            args->help = true;
            continue;
        }
        if (option == "--upnp") {
            args->upnp = true;
            continue;
        }
        if (option == "--print-default-scenario") {
            args->printDefault = true;
            continue;
        }
        if (option == "--address")
            value = &args->address;
        else if (option == "--scenario")
            value = &args->scenarioFile;
        else if (option == "--cert")
            value = &args->certFile;
        else if (option == "--key")
            value = &args->keyFile;
        else if (option == "--friendly-name")
            value = &args->friendlyName;
        // Comes before the check for a missing value, so an unknown option at the end is reported
        // as unknown.
        if (value == nullptr) {
            *problem = "unknown option " + option;
            return false;
        }
        // With argc 2 and --cert at i 1, i + 1 is 2 and no value is left. A value that is there is
        // taken whatever it looks like: --cert --upnp names a file --upnp. Given twice, an option
        // keeps its last value.
        if (i + 1 >= argc) {
            *problem = option + " needs a value";
            return false;
        }
        *value = argv[++i];
    }
    return true;
}

// Whether the loopback interface carries multicast (without it nobody hears
// the UPnP announcement).
bool LoopbackCarriesMulticast()
{
    // No data goes through this socket; the ioctl only needs a descriptor.
    int s = socket(AF_INET, SOCK_DGRAM, 0);
    if (s < 0)
        return true;  // cannot tell; say nothing
    ifreq request{};
    // request is zeroed and at most IFNAMSIZ - 1 bytes are copied, so the name stays terminated.
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    const bool known = ioctl(s, SIOCGIFFLAGS, &request) == 0;
    close(s);
    // A failed query counts as yes, so the warning appears only when the flag is known to be off.
    return !known || (request.ifr_flags & IFF_MULTICAST) != 0;
}

}  // namespace

int main(int argc, char **argv)
{
    Arguments args;
    std::string problem;
    // Exit status 2 marks bad arguments or a scenario that does not load, 1 a failed start, 0 an
    // ordinary end.
    if (!ParseArguments(argc, argv, &args, &problem)) {
        std::fprintf(stderr, "mfpsim: %s (try --help)\n", problem.c_str());
        return 2;
    }
    // Handled before the combination check, so --help works beside --friendly-name without --upnp;
    // a parse error above still wins over it.
    if (args.help) {
        PrintUsage(stdout);
        return 0;
    }
    if (!args.friendlyName.empty() && !args.upnp) {
        std::fprintf(stderr, "mfpsim: --friendly-name needs --upnp (try --help)\n");
        return 2;
    }
    if (args.printDefault) {
        std::fputs(mfpsim::DefaultScenarioJson(), stdout);
        return 0;
    }

    // Starts from the built-in device, which stays in use when no file is named.
    mfpsim::Scenario scenario = mfpsim::DefaultScenario();
    if (!args.scenarioFile.empty() &&
        !mfpsim::LoadScenarioFile(args.scenarioFile, &scenario, &problem)) {
        std::fprintf(stderr, "mfpsim: %s\n", problem.c_str());
        return 2;
    }
    mfpsim::SimulatorOptions options;
    if (args.address.empty()) {
        std::printf("mfpsim: no --address given; using the default %s\n", kDefaultAddress);
        options.address = kDefaultAddress;
    } else {
        options.address = args.address;
    }
    options.certFile = args.certFile;
    options.keyFile = args.keyFile;
    // Nothing in the program reads the transcript: kept, it would grow by
    // up to 4 MiB a page for as long as the program runs.
    options.transcriptLimit = 0;
    // Log lines go to stderr and so stay apart from the addresses printed on stdout.
    options.log = [](const std::string &message) {
        std::fprintf(stderr, "mfpsim: %s\n", message.c_str());
    };

    // Blocked before the simulator's threads start, so they inherit the mask
    // and the signals reach sigwait below.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // A signal that arrives during the start stays pending and is taken by sigwait, so the program
    // still stops in order.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    // scenario is moved from here and must not be relied on afterwards.
    std::unique_ptr<mfpsim::Simulator> simulator =
        mfpsim::Simulator::Start(std::move(scenario), options, &problem);
    if (!simulator) {
        std::fprintf(stderr, "mfpsim: %s\n", problem.c_str());
        return 1;
    }
    std::printf("mfpsim listening on %s (plain) and %s (TLS)\n", simulator->plainPortName().c_str(),
                simulator->tlsPortName().c_str());
    std::printf("mfpsim: TLS key fingerprint (for TlsPin) %s\n",
                simulator->keyFingerprint().c_str());
    // Declared after simulator, so on an early return it is destroyed first, the same order as at
    // the stop below.
    std::unique_ptr<mfpsim::UpnpAnnouncer> announcer;
    if (args.upnp) {
        mfpsim::UpnpOptions upnp;
        // Taken from the running simulator, not from the arguments, where the address may be
        // empty.
        upnp.deviceAddress = simulator->address();
        if (!args.friendlyName.empty())
            upnp.friendlyName = args.friendlyName;
        announcer = mfpsim::UpnpAnnouncer::Start(upnp, &problem);
        if (!announcer) {
            std::fprintf(stderr, "mfpsim: %s\n", problem.c_str());
            return 1;
        }
        std::printf("mfpsim: UPnP device %s (%s) at %s\n", announcer->udn().c_str(),
                    mfpsim::kSimulatorDeviceType, announcer->location().c_str());
        // Only a warning: the program runs on, and the TCP ports do not depend on multicast.
        if (!LoopbackCarriesMulticast())
            std::fprintf(stderr,
                         "mfpsim: warning: lo does not carry multicast, so discovery will not "
                         "find the device (ip link set lo multicast on; ip route add "
                         "239.0.0.0/8 dev lo)\n");
    }
    // Into a pipe stdout is fully buffered; without the flush a reader waiting for the addresses
    // would see nothing while sigwait blocks.
    std::fflush(stdout);

    int received = 0;
    // Takes one signal out of the pending set. Only two are in stopSignals, so anything but SIGINT
    // is SIGTERM.
    sigwait(&stopSignals, &received);
    std::printf("mfpsim: stopping (%s)\n", received == SIGINT ? "SIGINT" : "SIGTERM");
    std::fflush(stdout);
    announcer.reset();  // byebye before the device goes
    simulator.reset();
    return 0;
}
