// The worker messages, both ways.
#include "worker_messages.h"

#include <sstream>

namespace {

constexpr struct {
    WorkerFailure failure;
    const char *word;
} kFailures[] = {
    {WorkerFailure::NoDocuments, "nodocs"},
    {WorkerFailure::Refused, "refused"},
    {WorkerFailure::Denied, "denied"},
    {WorkerFailure::Device, "device"},
};

constexpr struct {
    EsclColour colour;
    char letter;
} kModeLetters[] = {{EsclColour::Lineart, 'l'}, {EsclColour::Gray, 'g'}, {EsclColour::Color, 'c'}};

constexpr struct {
    FeederState feeder;
    char letter;
} kFeederLetters[] = {
    {FeederState::None, 'n'}, {FeederState::Loaded, 'l'}, {FeederState::Empty, 'e'}};

// The rest of the stream after one blank, for the free text at a line's end.
std::string Rest(std::istringstream &in)
{
    std::string rest;
    std::getline(in, rest);
    if (!rest.empty() && rest[0] == ' ')
        rest.erase(0, 1);
    return rest;
}

bool DecodeCapabilities(std::istringstream &in, WorkerMessage *message)
{
    DeviceCapabilities &caps = message->capabilities;
    std::string modes;
    int feeder = 0, duplex = 0;
    if (!(in >> caps.lowResolution >> caps.highResolution >> modes >> feeder >> duplex))
        return false;
    if (caps.lowResolution < 1 || caps.highResolution < caps.lowResolution ||
        caps.highResolution > 9600)
        return false;
    for (char letter : modes) {
        bool known = false;
        for (const auto &entry : kModeLetters)
            if (entry.letter == letter) {
                caps.colours.push_back(entry.colour);
                known = true;
            }
        if (!known && letter != '-')
            return false;
    }
    caps.feeder = feeder != 0;
    caps.duplex = duplex != 0;
    caps.makeAndModel = Rest(in);
    return true;
}

bool DecodeStatus(std::istringstream &in, WorkerMessage *message)
{
    int reachable = 0;
    std::string feeder;
    if (!(in >> reachable >> message->status.deviceError >> feeder) || feeder.size() != 1)
        return false;
    message->status.reachable = reachable != 0;
    for (const auto &entry : kFeederLetters)
        if (entry.letter == feeder[0]) {
            message->status.feeder = entry.feeder;
            return true;
        }
    return false;
}

}  // namespace

std::string EncodeCapabilities(const DeviceCapabilities &capabilities)
{
    std::string modes;
    for (EsclColour colour : capabilities.colours)
        for (const auto &entry : kModeLetters)
            if (entry.colour == colour)
                modes += entry.letter;
    if (modes.empty())
        modes = "-";
    // The device's text could carry a line end; the message is one line.
    std::string model = capabilities.makeAndModel;
    for (char &c : model)
        if (c == '\n' || c == '\r')
            c = ' ';
    return "capabilities " + std::to_string(capabilities.lowResolution) + " " +
           std::to_string(capabilities.highResolution) + " " + modes + " " +
           (capabilities.feeder ? "1" : "0") + " " + (capabilities.duplex ? "1" : "0") + " " +
           model.substr(0, 256);
}

std::string EncodeStatus(const DeviceStatus &status)
{
    char feeder = 'n';
    for (const auto &entry : kFeederLetters)
        if (entry.feeder == status.feeder)
            feeder = entry.letter;
    return std::string("status ") + (status.reachable ? "1" : "0") + " " +
           std::to_string(status.deviceError) + " " + feeder;
}

std::string EncodePage(int page)
{
    return "page " + std::to_string(page);
}

std::string EncodeFailure(WorkerFailure failure, const std::string &text)
{
    const char *word = "device";
    for (const auto &entry : kFailures)
        if (entry.failure == failure)
            word = entry.word;
    std::string line = std::string("failed ") + word + " " + text;
    for (char &c : line)
        if (c == '\n' || c == '\r')
            c = ' ';
    return line.substr(0, kLongestWorkerMessage);
}

bool DecodeWorkerMessage(const std::string &text, WorkerMessage *message)
{
    std::istringstream in(text);
    std::string word;
    if (!(in >> word))
        return false;
    *message = WorkerMessage{};
    using Kind = WorkerMessage::Kind;
    if (word == "capabilities") {
        message->kind = Kind::Capabilities;
        return DecodeCapabilities(in, message);
    }
    if (word == "status") {
        message->kind = Kind::Status;
        return DecodeStatus(in, message);
    }
    if (word == "page") {
        message->kind = Kind::Page;
        return static_cast<bool>(in >> message->page) && message->page > 0;
    }
    if (word == "failed") {
        message->kind = Kind::Failed;
        std::string kind;
        if (!(in >> kind))
            return false;
        message->text = Rest(in);
        for (const auto &entry : kFailures)
            if (kind == entry.word) {
                message->failure = entry.failure;
                return true;
            }
        return false;
    }
    const struct {
        const char *word;
        Kind kind;
    } plain[] = {{kStartedMessage, Kind::Started},
                 {kEndMessage, Kind::End},
                 {kNextMessage, Kind::Next},
                 {kFinishMessage, Kind::Finish}};
    for (const auto &entry : plain)
        if (word == entry.word) {
            message->kind = entry.kind;
            return true;
        }
    return false;
}
