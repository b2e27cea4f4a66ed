// The messages between the gateway and a worker process, one a datagram on
// their socket pair, in words separated by blanks. Pure encoders and
// decoders; worker_channel.h moves them.
//
// Worker to gateway:
//   capabilities LOW HIGH MODES FEEDER DUPLEX MAKE-AND-MODEL...   (a probe)
//   status REACHABLE ERROR FEEDER                                  (a probe)
//   started          the settings are on the device and the first page begun
//   page N           document N is complete in the job's folder
//   end              the feeder has no more pages
//   failed KIND TEXT the job or probe ends: KIND is nodocs, refused, denied or device
// Gateway to worker:
//   next             scan the next page of the feeder
//   finish           end the job
#ifndef QUARTO_ESCL_WORKER_MESSAGES_H
#define QUARTO_ESCL_WORKER_MESSAGES_H

#include <string>

#include "escl_capabilities.h"
#include "escl_status.h"

// The longest message either side sends or takes.
constexpr size_t kLongestWorkerMessage = 2048;

enum class WorkerFailure { NoDocuments, Refused, Denied, Device };

struct WorkerMessage {
    enum class Kind { Capabilities, Status, Started, Page, End, Failed, Next, Finish } kind;
    DeviceCapabilities capabilities;  // Capabilities (formats not carried)
    DeviceStatus status;              // Status
    int page = 0;                     // Page
    WorkerFailure failure = WorkerFailure::Device;
    std::string text;  // Failed: what went wrong, for the gateway's log
};

std::string EncodeCapabilities(const DeviceCapabilities &capabilities);
std::string EncodeStatus(const DeviceStatus &status);
std::string EncodePage(int page);
std::string EncodeFailure(WorkerFailure failure, const std::string &text);
// "started", "end", "next", "finish".
constexpr char kStartedMessage[] = "started";
constexpr char kEndMessage[] = "end";
constexpr char kNextMessage[] = "next";
constexpr char kFinishMessage[] = "finish";

// False when text is none of the messages above or a value is out of range.
bool DecodeWorkerMessage(const std::string &text, WorkerMessage *message);

#endif
