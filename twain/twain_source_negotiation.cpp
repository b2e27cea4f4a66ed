// The data source's negotiation: capabilities, the image layout and the
// file of a file transfer.
#include "twain_source.h"

#include <cstdio>
#include <cstring>

#include "twain_capabilities.h"

// Answers negotiation from settings_, the one set of values that capabilities, frame and file
// share, against the limits in ranges_. Capability messages go on to NegotiateCapability; layout
// and file are handled here, with defaults worked out from ranges_ at each call.
TwainReply DataSource::Capability(TW_UINT16 message, TW_CAPABILITY *capability)
{
    CapabilityContext context{device_, ranges_, settings_};
    return NegotiateCapability(context, *memory_, message, *capability);
}

TwainReply DataSource::ResetAll()
{
    CapabilityContext context{device_, ranges_, settings_};
    ResetAllCapabilities(context);
    return Succeeded();
}

TwainReply DataSource::ImageLayout(TW_UINT16 message, TW_IMAGELAYOUT *layout)
{
    const AcquireSettings defaults = DefaultSettings(ranges_);
    TwainReply reply = Succeeded();
    if (message == MSG_SET)
        return TakeFrame(settings_, layout->Frame);
    if (message == MSG_RESET)
        settings_.frame = defaults.frame;
    // After MSG_RESET settings_.frame already equals the default, so a reset answers through the
    // same path as a get.
    const DeviceArea &area = message == MSG_GETDEFAULT ? defaults.frame : settings_.frame;
    layout->Frame = FrameInUnits(settings_, area);
    layout->DocumentNumber = 1;
    // Numbers the page to come: with two pages transferred it is 3.
    layout->PageNumber = pagesTransferred_ + 1;
    layout->FrameNumber = 1;
    return reply;
}

TwainReply DataSource::SetupFile(TW_UINT16 message, TW_SETUPFILEXFER *setup)
{
    const AcquireSettings defaults = DefaultSettings(ranges_);
    if (message == MSG_SET) {
        const size_t length = strnlen(setup->FileName, sizeof setup->FileName);
        // strnlen gives the whole array size when no terminator is found, so an unterminated name
        // is refused here. settings_ changes only after these checks.
        if (length == 0 || length == sizeof setup->FileName || setup->Format != TWFF_BMP)
            return Failed(TWCC_BADVALUE);
        settings_.fileName.assign(setup->FileName, length);
        settings_.fileFormat = setup->Format;
        return Succeeded();
    }
    if (message == MSG_RESET) {
        settings_.fileName = defaults.fileName;
        settings_.fileFormat = defaults.fileFormat;
    }
    const AcquireSettings &shown = message == MSG_GETDEFAULT ? defaults : settings_;
    std::memset(setup->FileName, 0, sizeof setup->FileName);
    // A name longer than the field is cut and still terminated.
    std::snprintf(setup->FileName, sizeof setup->FileName, "%s", shown.fileName.c_str());
    setup->Format = shown.fileFormat;
    setup->VRefNum = 0;
    return Succeeded();
}
