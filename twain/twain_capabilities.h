// Capability negotiation: every capability the data source supports, what
// MSG_GET offers for it, and what MSG_SET and MSG_RESET do with the
// negotiated settings. Values come from the device's ranges where the device
// reports them. States are checked by the caller (the triplet table).
#ifndef QUARTO_TWAIN_CAPABILITIES_H
#define QUARTO_TWAIN_CAPABILITIES_H

#include <vector>

#include "twain_container.h"
#include "twain_device.h"
#include "twain_memory.h"
#include "twain_reply.h"
#include "twain_settings.h"

struct CapabilityContext {
    ScannerDevice &device;
    const DeviceRanges &ranges;
    AcquireSettings &settings;
};

// Answers DG_CONTROL / DAT_CAPABILITY / message for capability.Cap: a GET
// message (and MSG_RESET, MSG_QUERYSUPPORT) fills capability.ConType and
// hContainer with a container from memory that the application frees; MSG_SET
// reads the application's container and leaves it as it is.
// TWRC_FAILURE with TWCC_CAPUNSUPPORTED for a capability not offered,
// TWCC_CAPBADOPERATION for a message it does not take, TWCC_BADVALUE for a
// value it refuses, TWCC_LOWMEMORY; TWRC_CHECKSTATUS when a value was taken
// changed.
TwainReply NegotiateCapability(CapabilityContext &context, SourceMemory &memory, TW_UINT16 message,
                               TW_CAPABILITY &capability);

// MSG_RESETALL: every capability back to its default.
void ResetAllCapabilities(CapabilityContext &context);

// The capabilities offered, in the order CAP_SUPPORTEDCAPS lists them.
std::vector<TW_UINT16> SupportedCapabilities();

// The frame of ICAP_FRAMES and DAT_IMAGELAYOUT in the current units, and
// taking one: clipped to the page and rounded to 1/300 inch (Changed() when
// that changed it); TWCC_BADVALUE for a frame with no area.
TW_FRAME FrameInUnits(const AcquireSettings &settings, const DeviceArea &area);
TwainReply TakeFrame(AcquireSettings &settings, const TW_FRAME &frame);

#endif
