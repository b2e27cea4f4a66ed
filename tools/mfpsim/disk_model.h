// The device's disk at work: which box, document and pages each connection
// has selected, the box passwords checked in the credential form the
// connection requires (DES under the device key on interface version 1, MD5
// over the challenge the device sent last on version 2 without TLS, the
// clear text over TLS), deletions (for the rest of the run), the records the
// uploads give, and the transfers of stored pages (docs/simulator.md, "The
// disk"). Not thread-safe: the device model holds it under the simulator's
// lock.
#ifndef MFPSIM_DISK_MODEL_H
#define MFPSIM_DISK_MODEL_H

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "disk_contents.h"
#include "image_stream.h"
#include "login_check.h"
#include "login_sessions.h"
#include "request_parser.h"
#include "scenario.h"

namespace mfpsim {

class DiskModel {
public:
    // What a command did: its acknowledgement (nullopt for none) and the
    // error to push.
    struct Outcome {
        std::optional<int32_t> ack;
        std::optional<int32_t> error;
    };
    // What an upload gives: the record (counted: size ':' count '/' total),
    // or 'N' with an error to push.
    struct Upload {
        bool supported = true;
        std::string bytes;
        bool counted = false;
        int32_t count = 0;
        std::optional<int32_t> error;
    };

    // Handles the box and document commands (1021 to 1025, 1041) and the
    // box group's settings (1029 to 1031, 1033), and, while pages are
    // selected on the connection, the page start (1037), which begins a
    // transfer of the next selected page. nullopt for any other code.
    // challenge: the one the device sent last on the connection, which a
    // box password over version 2 without TLS uses up. scanning gives the
    // frame size and the page faults, which count the stored pages sent
    // since start (apart from scanned pages).
    std::optional<Outcome> Command(const Request &request, DiskContents &disk,
                                   const ConnectionInfo &connection, int32_t interfaceMajor,
                                   const std::optional<Challenge> &challenge,
                                   const ScanningModel &scanning);
    // Whether a box password on this connection needs the last challenge.
    static bool NeedsChallenge(const Request &request, int32_t interfaceMajor, bool tls);
    // The number of boxes (1026) and, while pages are selected, the page's
    // geometry (51 to 53, 1038 to 1040), its size (1036; 'N' when no
    // selected page is left) and whether a selected page is left (1020).
    // nullopt for any other code.
    std::optional<InquiryAnswer> Inquiry(uint32_t code, const DiskContents &disk,
                                         uint64_t connection) const;
    // The box descriptions (257), the document information of the selected
    // box (256, and counted 260), the active jobs
    // ("302:" any function) and, while pages are selected, the image
    // information (265). nullopt for any other kind.
    std::optional<Upload> UploadRecord(int32_t kind, std::optional<int32_t> argument,
                                       const DiskContents &disk, uint64_t connection) const;
    // Forgets the connection's selection (reset, or the connection closed).
    void Forget(uint64_t connection) { selections_.erase(connection); }
    // The transfer the last page start began; null when none.
    std::unique_ptr<ImageStream> TakeStream() { return std::move(stream_); }

private:
    struct Selection {
        std::optional<uint32_t> box;
        std::optional<int32_t> document;
        std::vector<int32_t> pages;  // selected and not yet sent
        bool fetching = false;       // pages were selected
        std::optional<int32_t> xResolution;
        std::optional<int32_t> yResolution;
    };
    const Selection *SelectionOf(uint64_t connection) const;
    // The selected document's page geometry on the connection, or nullopt.
    std::optional<PageGeometry> FetchGeometry(const DiskContents &disk, uint64_t connection) const;

    std::map<uint64_t, Selection> selections_;
    int32_t pagesSent_ = 0;  // stored pages sent since start, for the page faults
    std::unique_ptr<ImageStream> stream_;
};

// The 282-byte description of box, the 64-byte information record of
// document and the 599-byte record of job, as the device uploads them.
std::string BoxDescription(const StoredBox &box);
std::string DocumentRecord(const StoredDocument &document);
std::string ActiveJobRecord(const ActiveJob &job);

}  // namespace mfpsim

#endif
