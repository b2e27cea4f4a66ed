// The data source's session: dispatch, status, identity, open, enable.
#include "twain_source.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "twain_condition.h"

namespace {

// Runs the TWAIN session as a state machine. Entry looks a triplet up in the rules, refuses it
// outside the rule's states, and has Dispatch cast the data and call the handler; the handler's
// reply comes back to Entry, which keeps the condition for a later status request and logs
// failures with detail_. OpenSource leads from Loaded to Open, and EnableSource configures the
// device, queues a notice and ends in TransferReady. ProcessEvent and TakeNotice hand out the
// queue, and DisableSource and CloseSource lead back.
void CopyText(char *to, size_t size, const char *text)
{
    std::snprintf(to, size, "%s", text);
}

std::string Hex(unsigned value)
{
    char text[16];
    // Pads to four digits, so 3 reads 0x0003; a 32-bit value needs 11 bytes with the terminator.
    std::snprintf(text, sizeof text, "0x%04x", value);
    return text;
}

// Whether the device's page is one a scanner gives for bitsPerPixel.
bool PlausibleGeometry(const DevicePageGeometry &g, int32_t bitsPerPixel)
{
    constexpr int32_t kLongestLine = 1 << 20;
    constexpr uint64_t kLargestPage = 4ull << 30;
    // Device rows are packed without padding: 2550 pixels at 1 bit need (2550 + 7) / 8 = 319
    // bytes. 64 bits keep the product from overflowing.
    const int64_t expectedLine = (static_cast<int64_t>(g.pixelsPerLine) * bitsPerPixel + 7) / 8;
    // The sign tests come before the casts to unsigned, where a negative count would turn into a
    // huge one.
    return g.pixelsPerLine > 0 && g.lines > 0 && g.bytesPerLine == expectedLine &&
           g.bytesPerLine <= kLongestLine &&
           static_cast<uint64_t>(g.bytesPerLine) * static_cast<uint64_t>(g.lines) <= kLargestPage;
}

}  // namespace

TW_IDENTITY DefaultSourceIdentity()
{
    TW_IDENTITY identity = {};
    identity.Version.MajorNum = 1;
    identity.Version.MinorNum = 0;
    identity.Version.Language = TWLG_ENGLISH_USA;
    identity.Version.Country = TWCY_USA;
    CopyText(identity.Version.Info, sizeof identity.Version.Info, "1.0");
    identity.ProtocolMajor = TWON_PROTOCOLMAJOR;
    identity.ProtocolMinor = TWON_PROTOCOLMINOR;
    identity.SupportedGroups = DG_CONTROL | DG_IMAGE | DF_DS2;
    CopyText(identity.Manufacturer, sizeof identity.Manufacturer, "NORDVALE");
    CopyText(identity.ProductFamily, sizeof identity.ProductFamily, "Quarto");
    CopyText(identity.ProductName, sizeof identity.ProductName, "Quarto");
    return identity;
}

// identity_ is copied from options_, since the parameter has been moved from by then; options_
// must therefore stay declared before identity_.
DataSource::DataSource(ScannerDevice &device, SourceOptions options)
    : device_(device),
      options_(std::move(options)),
      identity_(options_.identity)
{
    if (options_.memory != nullptr)
        memory_ = options_.memory;
}

DataSource::~DataSource()
{
    if (state_ != SourceState::Loaded)
        device_.Close();
}

TW_UINT16 DataSource::Entry(TW_IDENTITY *origin, TW_UINT32 group, TW_UINT16 dataType,
                            TW_UINT16 message, TW_MEMREF data)
{
    TwainReply reply;
    // Cleared for each call, so that an earlier failure's text cannot end up in a later log line.
    detail_.clear();
    // Kept for the log, since a handler may change state_ before the line is written.
    const SourceState before = state_;
    // The one place where an exception inside becomes a return code.
    try {
        const TripletRule *rule = FindTriplet(group, dataType, message);
        // A triplet without a rule is a protocol error in every state; a known one at the wrong
        // time is a sequence error.
        if (rule == nullptr) {
            reply = Failed(TWCC_BADPROTOCOL);
        } else if (state_ < rule->lowest || state_ > rule->highest) {
            reply = Failed(TWCC_SEQERROR);
            detail_ = "in state " + std::to_string(static_cast<int>(state_));
        } else {
            reply = Dispatch(*rule, origin, message, data);
        }
    } catch (const std::bad_alloc &) {
        reply = Failed(TWCC_LOWMEMORY);
    } catch (const std::exception &e) {
        reply = Failed(TWCC_BUMMER);
        detail_ = e.what();
    }
    // Every call overwrites this, a status request too: ReportStatus copies the previous condition
    // out, then its own success is stored here, so a second request in a row reads TWCC_SUCCESS.
    condition_ = reply.condition;
    if (reply.returnCode == TWRC_FAILURE && options_.log) {
        // A log that fails must not turn the reply into an exception.
        try {
            std::string line = "DG " + Hex(group) + " DAT " + Hex(dataType) + " MSG " +
                               Hex(message) + " in state " +
                               std::to_string(static_cast<int>(before)) + ": failure, condition " +
                               std::to_string(reply.condition);
            if (!detail_.empty())
                line += " (" + detail_ + ")";
            options_.log(line);
        } catch (const std::exception &) {
        }
    }
    return reply.returnCode;
}

TwainReply DataSource::Dispatch(const TripletRule &rule, TW_IDENTITY *origin, TW_UINT16 message,
                                TW_MEMREF data)
{
    using Op = TripletOperation;
    // Every triplet but the file transfer carries a structure.
    if (data == nullptr && rule.operation != Op::FileTransfer &&
        rule.operation != Op::CapabilityResetAll)
        return Failed(TWCC_BADVALUE);
    // Operations that share a handler are told apart there by message, which is why it is passed
    // on. Entry has checked the state before this point.
    switch (rule.operation) {
    case Op::CapabilityMessage:
        return Capability(message, static_cast<TW_CAPABILITY *>(data));
    case Op::CapabilityResetAll:
        return ResetAll();
    case Op::EntryPointSet:
        return TakeEntryPoint(static_cast<const TW_ENTRYPOINT *>(data));
    case Op::ProcessEvent:
        return ProcessEvent(static_cast<TW_EVENT *>(data));
    case Op::IdentityGet:
        *static_cast<TW_IDENTITY *>(data) = identity_;
        return Succeeded();
    case Op::OpenSource:
        return OpenSource(origin, static_cast<TW_IDENTITY *>(data));
    case Op::CloseSource:
        return CloseSource();
    case Op::PendingGet:
    case Op::PendingEndTransfer:
    case Op::PendingReset:
    case Op::PendingStopFeeder:
        return PendingTransfers(message, static_cast<TW_PENDINGXFERS *>(data));
    case Op::SetupFileGet:
    case Op::SetupFileGetDefault:
    case Op::SetupFileSet:
    case Op::SetupFileReset:
        return SetupFile(message, static_cast<TW_SETUPFILEXFER *>(data));
    case Op::SetupMemoryGet:
        return SetupMemory(static_cast<TW_SETUPMEMXFER *>(data));
    case Op::StatusGet:
        return ReportStatus(static_cast<TW_STATUS *>(data));
    case Op::EnableSource:
        return EnableSource(static_cast<TW_USERINTERFACE *>(data));
    case Op::DisableSource:
        return DisableSource();
    case Op::RegisterCallback:
        // The manager calls the application back; the data source only
        // sends its messages to the manager.
        return Succeeded();
    case Op::ImageInfoGet:
        return ImageInfo(static_cast<TW_IMAGEINFO *>(data));
    case Op::ImageLayoutGet:
    case Op::ImageLayoutGetDefault:
    case Op::ImageLayoutSet:
    case Op::ImageLayoutReset:
        return ImageLayout(message, static_cast<TW_IMAGELAYOUT *>(data));
    case Op::NativeTransfer:
        return NativeTransfer(static_cast<TW_HANDLE *>(data));
    case Op::MemoryTransfer:
        return MemoryTransfer(static_cast<TW_IMAGEMEMXFER *>(data));
    case Op::FileTransfer:
        return FileTransfer();
    }
    return Failed(TWCC_BADPROTOCOL);
}

TwainReply DataSource::DeviceFailure(const DeviceOutcome &outcome)
{
    detail_ = DescribeDeviceOutcome(outcome);
    const TW_UINT16 condition = ConditionForDevice(outcome);
    // A failure must not carry the condition for success, so an outcome that maps to none becomes
    // a general operation error.
    return Failed(condition == TWCC_SUCCESS ? TWCC_OPERATIONERROR : condition);
}

void DataSource::PostNotice(TW_UINT16 message)
{
    // Queued before the callback runs, so that a listener calling TakeNotice at once finds the
    // message.
    notices_.push_back(message);
    if (options_.noticeReady)
        options_.noticeReady(message);
}

// Takes from the same queue as ProcessEvent, oldest first, so a notice reaches the application
// through one of the two, not both.
bool DataSource::TakeNotice(TW_UINT16 *message)
{
    if (notices_.empty())
        return false;
    *message = notices_.front();
    notices_.pop_front();
    return true;
}

void DataSource::CancelTransfer()
{
    // The flag is set whether or not a transfer runs; the device is told only during one.
    cancelled_ = true;
    if (transferring_)
        device_.Cancel();
}

TwainReply DataSource::ReportStatus(TW_STATUS *status)
{
    status->ConditionCode = condition_;
    status->Data = 0;
    return Succeeded();
}

TwainReply DataSource::TakeEntryPoint(const TW_ENTRYPOINT *entry)
{
    if (!ManagerMemory::Usable(*entry))
        return Failed(TWCC_BADVALUE);
    // ManagerMemory keeps its own copy of the entry, so the caller's structure need not outlive
    // the call. memory_ points at the object that managerMemory_ owns, so the two change together.
    managerMemory_ = std::make_unique<ManagerMemory>(*entry);
    memory_ = managerMemory_.get();
    return Succeeded();
}

TwainReply DataSource::OpenSource(TW_IDENTITY *origin, TW_IDENTITY *identity)
{
    // One application at a time.
    if (state_ != SourceState::Loaded)
        return Failed(TWCC_MAXCONNECTIONS);
    // The device opens before anything else changes: after a failure the session is still Loaded
    // and can be opened again.
    const DeviceOutcome opened = device_.Open();
    if (!opened.ok())
        return DeviceFailure(opened);
    ranges_ = device_.Ranges();
    // Each open starts from the defaults for this device's ranges; nothing negotiated in an
    // earlier session carries over.
    settings_ = DefaultSettings(ranges_);
    // The caller's Id must be taken over before the next line overwrites the whole structure with
    // identity_, or it would be lost.
    identity_.Id = identity->Id;
    *identity = identity_;
    application_ = origin != nullptr ? *origin : TW_IDENTITY{};
    notices_.clear();
    state_ = SourceState::Open;
    return Succeeded();
}

TwainReply DataSource::CloseSource()
{
    device_.Close();
    // Loaded also tells the destructor that the device needs no further Close.
    state_ = SourceState::Loaded;
    return Succeeded();
}

// The failure returns all come before batch_, the page counters and state_ are touched, so after a
// refusal the session is as it was and the application can change its settings and enable again.
TwainReply DataSource::EnableSource(TW_USERINTERFACE *)
{
    // The dialog belongs to the platform; without it the data source goes
    // straight to the transfer, whatever ShowUI asks.
    if (settings_.feederEnabled) {
        bool loaded = false;
        const DeviceOutcome asked = device_.FeederLoaded(&loaded);
        if (!asked.ok())
            return DeviceFailure(asked);
        if (!loaded) {
            detail_ = "the document feeder is empty";
            return Failed(TWCC_NOMEDIA);
        }
    }
    DevicePageGeometry geometry;
    const DeviceOutcome configured = device_.Configure(DeviceSettingsOf(settings_), &geometry);
    if (!configured.ok())
        return DeviceFailure(configured);
    // Checked against the negotiated depth, so that later size calculations can rely on positive
    // counts and a row length that fits the pixels.
    if (!PlausibleGeometry(geometry, BitDepthOf(settings_.pixelType))) {
        detail_ = "the device announced a page no scanner has: " +
                  std::to_string(geometry.pixelsPerLine) + " pixels in " +
                  std::to_string(geometry.bytesPerLine) + " bytes per line, " +
                  std::to_string(geometry.lines) + " lines";
        return Failed(TWCC_OPERATIONERROR);
    }
    // A copy, so that later changes to settings_ leave the running batch as the device was
    // configured for it.
    batch_ = settings_;
    geometry_ = geometry;
    firstPage_ = true;
    // The flatbed has one page whatever transferCount says; with the feeder the count is taken as
    // it is, -1 included.
    pagesLeft_ = batch_.feederEnabled ? batch_.transferCount : 1;
    pagesTransferred_ = 0;
    stage_ = PageStage::Ready;
    // Enabled holds while the notice is queued and noticeReady runs; TransferReady follows once
    // that is done.
    state_ = SourceState::Enabled;
    // The page is ready as soon as the device has taken the settings.
    PostNotice(MSG_XFERREADY);
    state_ = SourceState::TransferReady;
    return Succeeded();
}

TwainReply DataSource::DisableSource()
{
    // Notices not yet fetched are dropped, so that a ready message from this batch cannot turn up
    // after the next enable.
    notices_.clear();
    state_ = SourceState::Open;
    return Succeeded();
}

TwainReply DataSource::ProcessEvent(TW_EVENT *event)
{
    // The event's own content is not looked at: without a waiting notice it is left to the
    // application, otherwise it carries out one notice per call.
    if (notices_.empty()) {
        event->TWMessage = MSG_NULL;
        return Replied(TWRC_NOTDSEVENT);
    }
    event->TWMessage = notices_.front();
    notices_.pop_front();
    return Replied(TWRC_DSEVENT);
}
