// The data source: the standard's state machine from the data source's side
// over one scanner device. Entry answers one triplet at a time, as the
// source manager hands them on (DS_Entry calls DsEntry, which calls Entry):
// a triplet the data source does not know gives TWRC_FAILURE with
// TWCC_BADPROTOCOL, one out of sequence TWCC_SEQERROR, and every failure
// leaves a condition code that DG_CONTROL / DAT_STATUS / MSG_GET reports
// (and clears). Device failures are mapped to the nearest condition; the
// device's own number goes to the log.
//
// Nothing here knows Windows: memory comes from SourceMemory (the manager's
// functions once DAT_ENTRYPOINT gave them), and MSG_XFERREADY is handed to
// the platform through SourceOptions::noticeReady and TakeNotice, or to the
// application's event loop through DAT_EVENT.
#ifndef QUARTO_TWAIN_SOURCE_H
#define QUARTO_TWAIN_SOURCE_H

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "twain_device.h"
#include "twain_memory.h"
#include "twain_memory_strips.h"
#include "twain_page_read.h"
#include "twain_reply.h"
#include "twain_settings.h"
#include "twain_state.h"
#include "twain_triplets.h"
#include "twain_types.h"

// The identity the data source gives: TWAIN 2.2, image data, our names.
TW_IDENTITY DefaultSourceIdentity();

struct SourceOptions {
    TW_IDENTITY identity = DefaultSourceIdentity();
    // Told every failed triplet and what the device said; may be empty.
    std::function<void(const std::string &)> log;
    // Told when a message for the application (MSG_XFERREADY) waits; the
    // platform then delivers it after the current call has returned and
    // takes it with TakeNotice. May be empty.
    std::function<void(TW_UINT16 message)> noticeReady;
    // Where a memory transfer spools its page (empty: the system's folder).
    std::string spoolFolder;
    // The memory of containers and images until DAT_ENTRYPOINT gives the
    // manager's (null: the C heap); stays the caller's.
    SourceMemory *memory = nullptr;
};

class DataSource {
public:
    // device stays the caller's and must outlive the data source.
    explicit DataSource(ScannerDevice &device, SourceOptions options = SourceOptions());
    ~DataSource();
    DataSource(const DataSource &) = delete;
    DataSource &operator=(const DataSource &) = delete;

    // One triplet from the application (origin) through the manager. data is
    // the triplet's structure, as the standard gives it. Returns the TWRC_
    // code. Never throws. Blocks while the device works (bounded by the
    // transport's time-outs).
    TW_UINT16 Entry(TW_IDENTITY *origin, TW_UINT32 group, TW_UINT16 dataType, TW_UINT16 message,
                    TW_MEMREF data);

    SourceState state() const { return state_; }
    // The condition DAT_STATUS would report now.
    TW_UINT16 condition() const { return condition_; }
    const AcquireSettings &settings() const { return settings_; }

    // The oldest message waiting for the application; false when none.
    bool TakeNotice(TW_UINT16 *message);

    // From any thread: ends the running transfer with TWRC_CANCEL (the
    // device is told to stop). Does nothing when no transfer runs.
    void CancelTransfer();

private:
    enum class PageStage { Ready, Spooled, Done, Failed };

    TwainReply Dispatch(const TripletRule &rule, TW_IDENTITY *origin, TW_UINT16 message,
                        TW_MEMREF data);
    // The reply for a failed device step; the step and the device's number
    // go to the log.
    TwainReply DeviceFailure(const DeviceOutcome &outcome);
    void PostNotice(TW_UINT16 message);

    // The session (twain_source.cpp).
    TwainReply OpenSource(TW_IDENTITY *origin, TW_IDENTITY *identity);
    TwainReply CloseSource();
    TwainReply EnableSource(TW_USERINTERFACE *ui);
    TwainReply DisableSource();
    TwainReply ProcessEvent(TW_EVENT *event);
    TwainReply TakeEntryPoint(const TW_ENTRYPOINT *entry);
    TwainReply ReportStatus(TW_STATUS *status);

    // Negotiation (twain_source_negotiation.cpp).
    TwainReply Capability(TW_UINT16 message, TW_CAPABILITY *capability);
    TwainReply ResetAll();
    TwainReply ImageLayout(TW_UINT16 message, TW_IMAGELAYOUT *layout);
    TwainReply SetupFile(TW_UINT16 message, TW_SETUPFILEXFER *setup);

    // Transfers (twain_source_transfer.cpp).
    TwainReply PendingTransfers(TW_UINT16 message, TW_PENDINGXFERS *pending);
    TwainReply EndTransfer(TW_PENDINGXFERS *pending);
    TwainReply SetupMemory(TW_SETUPMEMXFER *setup);
    TwainReply ImageInfo(TW_IMAGEINFO *info);
    TwainReply NativeTransfer(TW_HANDLE *image);
    TwainReply MemoryTransfer(TW_IMAGEMEMXFER *strip);
    TwainReply FileTransfer();
    // Starts the ready page at the device; false with *reply when it did not.
    bool StartReadyPage(TwainReply *reply);
    // Reads the started page into take; aborts it at the device unless it
    // completed.
    PageRead ReadPage(const PageBytesSink &take);
    // The reply for a read that did not complete; moves to state 7 after a
    // cancel.
    TwainReply UnfinishedRead(const PageRead &read);
    uint64_t PageBytes() const;
    TW_UINT16 PendingCount() const;

    ScannerDevice &device_;
    SourceOptions options_;
    HeapMemory heap_;
    std::unique_ptr<SourceMemory> managerMemory_;
    SourceMemory *memory_ = &heap_;
    SourceState state_ = SourceState::Loaded;
    TW_UINT16 condition_ = TWCC_SUCCESS;
    std::string detail_;  // what the last failure was, for the log
    TW_IDENTITY identity_;
    TW_IDENTITY application_ = {};
    DeviceRanges ranges_;
    AcquireSettings settings_;
    std::deque<TW_UINT16> notices_;

    // The batch since MSG_ENABLEDS.
    AcquireSettings batch_;  // the settings it was enabled with
    DevicePageGeometry geometry_;
    bool firstPage_ = true;
    int32_t pagesLeft_ = 0;  // with the ready page; -1 as many as the feeder has
    uint32_t pagesTransferred_ = 0;
    PageStage stage_ = PageStage::Ready;
    MemoryStrips strips_;
    std::atomic<bool> cancelled_{false};
    std::atomic<bool> transferring_{false};
};

#endif
