// The capability table and the messages of DAT_CAPABILITY.
#include "twain_capabilities.h"

#include <algorithm>
#include <cmath>

#include "twain_fix32.h"
#include "twain_units.h"

namespace {

// What MSG_GET shows of a capability.
struct CapabilityOffer {
    // Decides which of the members below count: BuildOffer picks the builder by it and ignores the
    // members that container does not use.
    TW_UINT16 container = TWON_ONEVALUE;
    std::vector<CapabilityItem> items;  // TWON_ENUMERATION, TWON_ARRAY
    // Both stay unset for a TWON_ARRAY offer, so code that handles one must go by items instead.
    CapabilityItem current, byDefault;
    // Already packed as item words, not plain numbers: OfferBrightness stores TW_FIX32 values
    // here.
    TW_UINT32 minValue = 0, maxValue = 0, step = 0;  // TWON_RANGE
};

// One row of the capability table. NegotiateCapability finds the row by cap and calls its
// functions, so a new capability needs a row and its functions but no new case there.
struct CapabilityEntry {
    TW_UINT16 cap;
    TW_UINT16 itemType;
    // Called afresh for each get and again after a reset, so the answer follows the present
    // settings, ranges and device state; nothing is cached.
    CapabilityOffer (*offer)(CapabilityContext &context);
    // Null for a capability that is only read.
    TwainReply (*set)(CapabilityContext &context, const CapabilityItem &item);
    // Null exactly where set is null. QuerySupport relies on that pairing: it looks at set alone
    // and reports both operations.
    void (*reset)(AcquireSettings &settings, const AcquireSettings &defaults);
    bool setTakesEnumeration;  // MSG_SET takes an enumeration's current item
};

// The resolutions a front end commonly offers; the enumeration holds those in
// the device's range.
constexpr int32_t kUsualResolutions[] = {75, 100, 150, 200, 240, 300, 400, 600, 1200, 2400};
// The end of the brightness scale in both directions. It is a double, so the density arithmetic
// that uses it does not truncate.
constexpr double kBrightnessLimit = 1000;

CapabilityItem Word(TW_UINT32 word)
{
    return ItemOfWord(word);
}

CapabilityItem Bool(bool value)
{
    return ItemOfWord(value ? TW_TRUE : TW_FALSE);
}

// Packs the number as a TW_FIX32 in the item's word, the form that TakeResolution and
// SetBrightness unpack with Fix32OfWord.
CapabilityItem Fix(double value)
{
    return ItemOfWord(WordOf(Fix32Of(value)));
}

CapabilityOffer OneValue(CapabilityItem current, CapabilityItem byDefault)
{
    // The container is left at its initial TWON_ONEVALUE, and items stays empty.
    CapabilityOffer offer;
    offer.current = current;
    offer.byDefault = byDefault;
    return offer;
}

// An enumeration of words, current and default among them.
CapabilityOffer Enumeration(const std::vector<TW_UINT32> &words, TW_UINT32 current,
                            TW_UINT32 byDefault)
{
    CapabilityOffer offer;
    offer.container = TWON_ENUMERATION;
    // The order of words is the order the application sees, and BuildOffer turns current and
    // default into positions in it.
    for (TW_UINT32 word : words)
        offer.items.push_back(Word(word));
    offer.current = Word(current);
    offer.byDefault = Word(byDefault);
    return offer;
}

bool Among(const std::vector<TW_UINT32> &words, TW_UINT32 word)
{
    return std::find(words.begin(), words.end(), word) != words.end();
}

// Computed from the device's ranges on each call, so a default can differ between devices. The
// present settings play no part.
AcquireSettings Defaults(const CapabilityContext &context)
{
    return DefaultSettings(context.ranges);
}

// ---- CAP_XFERCOUNT ----

CapabilityOffer OfferTransferCount(CapabilityContext &context)
{
    // Widened through int32_t before the cast to unsigned, so that -1 becomes the word 0xFFFFFFFF
    // with its sign kept.
    return OneValue(Word(static_cast<TW_UINT32>(int32_t{context.settings.transferCount})),
                    Word(static_cast<TW_UINT32>(int32_t{Defaults(context).transferCount})));
}

TwainReply SetTransferCount(CapabilityContext &context, const CapabilityItem &item)
{
    // Only the low 16 bits belong to a TWTY_INT16 item. Read as signed, 0xFFFF is -1, whatever the
    // upper half of the word holds.
    const int32_t count = static_cast<int16_t>(item.word & 0xFFFF);
    // -1 is TWAIN's "as many as there are". Zero and the other negative counts are refused, and
    // the old count stays.
    if (count != -1 && count < 1)
        return Failed(TWCC_BADVALUE);
    context.settings.transferCount = static_cast<TW_INT16>(count);
    return Succeeded();
}

void ResetTransferCount(AcquireSettings &settings, const AcquireSettings &defaults)
{
    settings.transferCount = defaults.transferCount;
}

// ---- Enumerated values: transfer mechanism, pixel type, units, compression,
// file format ----

const std::vector<TW_UINT32> kMechanisms = {TWSX_NATIVE, TWSX_FILE, TWSX_MEMORY};

CapabilityOffer OfferMechanism(CapabilityContext &context)
{
    return Enumeration(kMechanisms, context.settings.transferMechanism,
                       Defaults(context).transferMechanism);
}

TwainReply SetMechanism(CapabilityContext &context, const CapabilityItem &item)
{
    // Tested against the same list that OfferMechanism shows, so what can be set and what is
    // offered cannot drift apart.
    if (!Among(kMechanisms, item.word))
        return Failed(TWCC_BADVALUE);
    context.settings.transferMechanism = static_cast<TW_UINT16>(item.word);
    return Succeeded();
}

void ResetMechanism(AcquireSettings &settings, const AcquireSettings &defaults)
{
    settings.transferMechanism = defaults.transferMechanism;
}

// Built from the device's abilities and used by both offer and set. A device with gray and color
// only gives {TWPT_GRAY, TWPT_RGB}, and setting TWPT_BW then fails.
std::vector<TW_UINT32> PixelTypes(const DeviceRanges &ranges)
{
    std::vector<TW_UINT32> types;
    if (ranges.blackAndWhite)
        types.push_back(TWPT_BW);
    if (ranges.gray)
        types.push_back(TWPT_GRAY);
    if (ranges.color)
        types.push_back(TWPT_RGB);
    return types;
}

CapabilityOffer OfferPixelType(CapabilityContext &context)
{
    return Enumeration(PixelTypes(context.ranges), context.settings.pixelType,
                       Defaults(context).pixelType);
}

TwainReply SetPixelType(CapabilityContext &context, const CapabilityItem &item)
{
    if (!Among(PixelTypes(context.ranges), item.word))
        return Failed(TWCC_BADVALUE);
    // This also changes what ICAP_BITDEPTH reports, since the depth is derived from the pixel type
    // and not stored.
    context.settings.pixelType = static_cast<TW_UINT16>(item.word);
    return Succeeded();
}

void ResetPixelType(AcquireSettings &settings, const AcquireSettings &defaults)
{
    settings.pixelType = defaults.pixelType;
}

// The bit depth follows the pixel type: one depth for each.
CapabilityOffer OfferBitDepth(CapabilityContext &context)
{
    // The list has one entry, which is current and default at once: the depth belonging to the
    // pixel type now set, not to the default pixel type.
    const TW_UINT32 depth = static_cast<TW_UINT32>(BitDepthOf(context.settings.pixelType));
    return Enumeration({depth}, depth, depth);
}

TwainReply SetBitDepth(CapabilityContext &context, const CapabilityItem &item)
{
    const TW_UINT32 depth = static_cast<TW_UINT32>(BitDepthOf(context.settings.pixelType));
    // Accepts the depth that already applies and stores nothing. To get another depth the
    // application has to set ICAP_PIXELTYPE first.
    return item.word == depth ? Succeeded() : Failed(TWCC_BADVALUE);
}

// Nothing to restore, as the depth is not a setting. The function still has to exist: with a null
// reset, MSG_RESET would be refused.
void ResetBitDepth(AcquireSettings &, const AcquireSettings &) {}

const std::vector<TW_UINT32> kUnits = {TWUN_INCHES, TWUN_CENTIMETERS, TWUN_PIXELS};

CapabilityOffer OfferUnits(CapabilityContext &context)
{
    return Enumeration(kUnits, context.settings.units, Defaults(context).units);
}

TwainReply SetUnits(CapabilityContext &context, const CapabilityItem &item)
{
    if (!Among(kUnits, item.word))
        return Failed(TWCC_BADVALUE);
    // Only the unit of later answers and requests changes. The stored frame is a DeviceArea and is
    // converted anew on each read, so it needs no update here.
    context.settings.units = static_cast<TW_UINT16>(item.word);
    return Succeeded();
}

void ResetUnits(AcquireSettings &settings, const AcquireSettings &defaults)
{
    settings.units = defaults.units;
}

CapabilityOffer OfferCompression(CapabilityContext &)
{
    // No compression is the single choice, so there is no field for it in the settings and the
    // context is not used.
    return Enumeration({TWCP_NONE}, TWCP_NONE, TWCP_NONE);
}

TwainReply SetCompression(CapabilityContext &, const CapabilityItem &item)
{
    return item.word == TWCP_NONE ? Succeeded() : Failed(TWCC_BADVALUE);
}

// Lets MSG_RESET on ICAP_COMPRESSION succeed and answer with the current value although there is
// nothing to put back.
void ResetNothing(AcquireSettings &, const AcquireSettings &) {}

CapabilityOffer OfferFileFormat(CapabilityContext &context)
{
    return Enumeration({TWFF_BMP}, context.settings.fileFormat, TWFF_BMP);
}

TwainReply SetFileFormat(CapabilityContext &context, const CapabilityItem &item)
{
    // BMP is the one format offered, so storing it below can only confirm the value or restore it.
    if (item.word != TWFF_BMP)
        return Failed(TWCC_BADVALUE);
    context.settings.fileFormat = TWFF_BMP;
    return Succeeded();
}

void ResetFileFormat(AcquireSettings &settings, const AcquireSettings &defaults)
{
    settings.fileFormat = defaults.fileFormat;
}

// ---- Resolutions ----

CapabilityOffer OfferResolution(int32_t low, int32_t high, int32_t current, int32_t byDefault)
{
    // Both ends of the range, the current value and the default go in whether they are usual or
    // not, so that IndexOf finds the last two. With range 150 to 600, current 300 and default 200,
    // the result is 150, 200, 240, 300, 400, 600.
    std::vector<int32_t> values = {low, high, current, byDefault};
    for (int32_t usual : kUsualResolutions)
        if (usual >= low && usual <= high)
            values.push_back(usual);
    // std::unique drops only neighbouring duplicates, so the values must be sorted first.
    // Duplicates are normal here: an end of the range is often a usual value as well.
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    CapabilityOffer offer;
    offer.container = TWON_ENUMERATION;
    for (int32_t value : values)
        offer.items.push_back(Fix(value));
    offer.current = Fix(current);
    offer.byDefault = Fix(byDefault);
    return offer;
}

// Any value in the range is taken; a fraction is rounded and a value beyond
// an end held to it, both reported with TWRC_CHECKSTATUS.
TwainReply TakeResolution(const CapabilityItem &item, int32_t low, int32_t high, int32_t *kept)
{
    const double asked = ValueOf(Fix32OfWord(item.word));
    // Zero and negative values are refused before any rounding. A small positive one is not: 0.3
    // rounds to 0 and is then raised to low.
    if (asked <= 0)
        return Failed(TWCC_BADVALUE);
    // Rounding comes before the clamp, so the result is a whole number within the range. With a
    // range of 75 to 600, 299.6 becomes 300 and 5000 becomes 600.
    const int32_t taken = std::clamp(static_cast<int32_t>(std::lround(asked)), low, high);
    *kept = taken;
    // Compared with the unrounded request, so a lost fraction counts as a change: 299.6 kept as
    // 300 gives Changed(), 300 gives Succeeded().
    return taken == asked ? Succeeded() : Changed();
}

CapabilityOffer OfferXResolution(CapabilityContext &context)
{
    return OfferResolution(context.ranges.lowXResolution, context.ranges.highXResolution,
                           context.settings.xResolution, Defaults(context).xResolution);
}

TwainReply SetXResolution(CapabilityContext &context, const CapabilityItem &item)
{
    // Writes straight into the settings, and only when the value is accepted. The vertical
    // resolution is not touched, so the two can differ.
    return TakeResolution(item, context.ranges.lowXResolution, context.ranges.highXResolution,
                          &context.settings.xResolution);
}

void ResetXResolution(AcquireSettings &settings, const AcquireSettings &defaults)
{
    settings.xResolution = defaults.xResolution;
}

CapabilityOffer OfferYResolution(CapabilityContext &context)
{
    return OfferResolution(context.ranges.lowYResolution, context.ranges.highYResolution,
                           context.settings.yResolution, Defaults(context).yResolution);
}

TwainReply SetYResolution(CapabilityContext &context, const CapabilityItem &item)
{
    return TakeResolution(item, context.ranges.lowYResolution, context.ranges.highYResolution,
                          &context.settings.yResolution);
}

void ResetYResolution(AcquireSettings &settings, const AcquireSettings &defaults)
{
    settings.yResolution = defaults.yResolution;
}

// ---- The page and the frame ----

CapabilityOffer OfferPhysicalWidth(CapabilityContext &context)
{
    // The physical size is fixed, but it is expressed in the current units, so the same capability
    // reads differently after ICAP_UNITS is set.
    const AcquireSettings &s = context.settings;
    const CapabilityItem width =
        Word(WordOf(LengthInUnits(kPhysicalWidth, s.units, s.xResolution)));
    // Current and default are the same item, because the size is a constant and not a choice. The
    // same holds for the height.
    return OneValue(width, width);
}

CapabilityOffer OfferPhysicalHeight(CapabilityContext &context)
{
    const AcquireSettings &s = context.settings;
    const CapabilityItem height =
        Word(WordOf(LengthInUnits(kPhysicalHeight, s.units, s.yResolution)));
    return OneValue(height, height);
}

CapabilityOffer OfferFrames(CapabilityContext &context)
{
    CapabilityOffer offer;
    offer.container = TWON_ENUMERATION;
    // The stored frame is in device units; both frames are converted to the units in force now,
    // the default one included.
    offer.current = ItemOfFrame(FrameInUnits(context.settings, context.settings.frame));
    offer.byDefault = ItemOfFrame(FrameInUnits(context.settings, Defaults(context).frame));
    // Only the current frame is listed, yet MSG_SET takes other frames too: TakeFrame checks a
    // request against the page, not against this list.
    offer.items = {offer.current};
    return offer;
}

TwainReply SetFrames(CapabilityContext &context, const CapabilityItem &item)
{
    // Takes the item's frame member, not its word. This is the one row with setTakesEnumeration,
    // so the value may also arrive as the current item of an enumeration.
    return TakeFrame(context.settings, item.frame);
}

void ResetFrames(AcquireSettings &settings, const AcquireSettings &defaults)
{
    settings.frame = defaults.frame;
}

// ---- Feeder, duplex and the device's state ----

CapabilityOffer OfferFeederEnabled(CapabilityContext &context)
{
    return OneValue(Bool(context.settings.feederEnabled), Bool(Defaults(context).feederEnabled));
}

TwainReply SetFeederEnabled(CapabilityContext &context, const CapabilityItem &item)
{
    // Words other than TW_FALSE and TW_TRUE are refused. Switching off is accepted even without a
    // feeder; switching on needs one.
    if (item.word > TW_TRUE || (item.word == TW_TRUE && !context.ranges.feeder))
        return Failed(TWCC_BADVALUE);
    context.settings.feederEnabled = item.word == TW_TRUE;
    return Succeeded();
}

void ResetFeederEnabled(AcquireSettings &settings, const AcquireSettings &defaults)
{
    settings.feederEnabled = defaults.feederEnabled;
}

CapabilityOffer OfferFeederLoaded(CapabilityContext &context)
{
    bool loaded = false;
    // The device is asked only if it has a feeder. After a failed call the flag is cleared again,
    // so whatever the call left in it is not reported.
    if (context.ranges.feeder && !context.device.FeederLoaded(&loaded).ok())
        loaded = false;
    return OneValue(Bool(loaded), Bool(loaded));
}

CapabilityOffer OfferDuplex(CapabilityContext &context)
{
    // Tells what the device can do, not what is switched on; that is CAP_DUPLEXENABLED, which uses
    // the same range flag to refuse TW_TRUE.
    const CapabilityItem kind = Word(context.ranges.duplex ? TWDX_1PASSDUPLEX : TWDX_NONE);
    return OneValue(kind, kind);
}

CapabilityOffer OfferDuplexEnabled(CapabilityContext &context)
{
    return OneValue(Bool(context.settings.duplexEnabled), Bool(Defaults(context).duplexEnabled));
}

TwainReply SetDuplexEnabled(CapabilityContext &context, const CapabilityItem &item)
{
    if (item.word > TW_TRUE || (item.word == TW_TRUE && !context.ranges.duplex))
        return Failed(TWCC_BADVALUE);
    context.settings.duplexEnabled = item.word == TW_TRUE;
    return Succeeded();
}

void ResetDuplexEnabled(AcquireSettings &settings, const AcquireSettings &defaults)
{
    settings.duplexEnabled = defaults.duplexEnabled;
}

CapabilityOffer OfferUiControllable(CapabilityContext &)
{
    return OneValue(Bool(true), Bool(true));
}

CapabilityOffer OfferIndicators(CapabilityContext &context)
{
    return OneValue(Bool(context.settings.indicators), Bool(Defaults(context).indicators));
}

TwainReply SetIndicators(CapabilityContext &context, const CapabilityItem &item)
{
    // Checked before the conversion to bool, so that a word such as 2 is refused instead of being
    // taken for false.
    if (item.word > TW_TRUE)
        return Failed(TWCC_BADVALUE);
    context.settings.indicators = item.word == TW_TRUE;
    return Succeeded();
}

void ResetIndicators(AcquireSettings &settings, const AcquireSettings &defaults)
{
    settings.indicators = defaults.indicators;
}

CapabilityOffer OfferDeviceOnline(CapabilityContext &context)
{
    // Asked of the device on each read and not stored, so one negotiation may get another answer
    // than the one before.
    const bool online = context.device.Online();
    return OneValue(Bool(online), Bool(online));
}

// ---- ICAP_BRIGHTNESS: the device's density levels spread over -1000 to
// +1000 ----

double BrightnessOf(const DeviceRanges &ranges, int32_t density)
{
    const int32_t levels = ranges.highDensity - ranges.lowDensity;
    // With a single density level there is nothing to spread and the division below would be by
    // zero, so 0 stands for that level.
    if (levels <= 0)
        return 0;
    // For densities 1 to 9, levels is 8 and one step is 250: density 1 gives -1000, density 5
    // gives -1000 + 4 * 2000 / 8 = 0, density 9 gives +1000.
    return -kBrightnessLimit + (density - ranges.lowDensity) * 2 * kBrightnessLimit / levels;
}

CapabilityOffer OfferBrightness(CapabilityContext &context)
{
    const DeviceRanges &ranges = context.ranges;
    const int32_t levels = ranges.highDensity - ranges.lowDensity;
    CapabilityOffer offer;
    offer.container = TWON_RANGE;
    // With a single level, minimum, maximum and step all become 0, in line with what BrightnessOf
    // returns.
    offer.minValue = WordOf(Fix32Of(levels > 0 ? -kBrightnessLimit : 0));
    offer.maxValue = WordOf(Fix32Of(levels > 0 ? kBrightnessLimit : 0));
    // One step is one density level, so stepping from the minimum lands on the values BrightnessOf
    // gives, apart from TW_FIX32 rounding.
    offer.step = WordOf(Fix32Of(levels > 0 ? 2 * kBrightnessLimit / levels : 0));
    offer.current = Fix(BrightnessOf(ranges, context.settings.density));
    offer.byDefault = Fix(BrightnessOf(ranges, Defaults(context).density));
    return offer;
}

// The nearest density level; a value between two levels is reported changed.
TwainReply SetBrightness(CapabilityContext &context, const CapabilityItem &item)
{
    const DeviceRanges &ranges = context.ranges;
    const TW_FIX32 asked = Fix32OfWord(item.word);
    const double value = ValueOf(asked);
    // Unlike a resolution, a value beyond an end is refused and not held to it.
    if (value < -kBrightnessLimit || value > kBrightnessLimit)
        return Failed(TWCC_BADVALUE);
    const int32_t levels = ranges.highDensity - ranges.lowDensity;
    // The inverse of BrightnessOf, rounded to the nearest level. For densities 1 to 9, a request
    // of 300 gives 1300 * 8 / 2000 = 5.2, so 5 levels above 1, density 6.
    const int32_t density =
        levels <= 0 ? ranges.lowDensity
                    : ranges.lowDensity +
                          static_cast<int32_t>(std::lround((value + kBrightnessLimit) * levels /
                                                           (2 * kBrightnessLimit)));
    context.settings.density = density;
    // The kept level is converted back and compared as TW_FIX32, so a value read earlier from this
    // capability is not called changed over its rounding. Density 6 of 1 to 9 reads 250, so a
    // request of 300 returns Changed().
    return SameFix32(Fix32Of(BrightnessOf(ranges, density)), asked) ? Succeeded() : Changed();
}

void ResetBrightness(AcquireSettings &settings, const AcquireSettings &defaults)
{
    settings.density = defaults.density;
}

// Declared ahead because the table names this function and the function walks the table.
CapabilityOffer OfferSupportedCaps(CapabilityContext &);

// Every capability offered. A null set is a capability that is only read.
const CapabilityEntry kCapabilities[] = {
    {CAP_SUPPORTEDCAPS, TWTY_UINT16, OfferSupportedCaps, nullptr, nullptr, false},
    {CAP_XFERCOUNT, TWTY_INT16, OfferTransferCount, SetTransferCount, ResetTransferCount, false},
    {ICAP_XFERMECH, TWTY_UINT16, OfferMechanism, SetMechanism, ResetMechanism, false},
    {ICAP_PIXELTYPE, TWTY_UINT16, OfferPixelType, SetPixelType, ResetPixelType, false},
    {ICAP_BITDEPTH, TWTY_UINT16, OfferBitDepth, SetBitDepth, ResetBitDepth, false},
    {ICAP_UNITS, TWTY_UINT16, OfferUnits, SetUnits, ResetUnits, false},
    {ICAP_XRESOLUTION, TWTY_FIX32, OfferXResolution, SetXResolution, ResetXResolution, false},
    {ICAP_YRESOLUTION, TWTY_FIX32, OfferYResolution, SetYResolution, ResetYResolution, false},
    {ICAP_PHYSICALWIDTH, TWTY_FIX32, OfferPhysicalWidth, nullptr, nullptr, false},
    {ICAP_PHYSICALHEIGHT, TWTY_FIX32, OfferPhysicalHeight, nullptr, nullptr, false},
    {ICAP_FRAMES, TWTY_FRAME, OfferFrames, SetFrames, ResetFrames, true},
    {CAP_FEEDERENABLED, TWTY_BOOL, OfferFeederEnabled, SetFeederEnabled, ResetFeederEnabled, false},
    {CAP_FEEDERLOADED, TWTY_BOOL, OfferFeederLoaded, nullptr, nullptr, false},
    {CAP_DUPLEX, TWTY_UINT16, OfferDuplex, nullptr, nullptr, false},
    {CAP_DUPLEXENABLED, TWTY_BOOL, OfferDuplexEnabled, SetDuplexEnabled, ResetDuplexEnabled, false},
    {ICAP_BRIGHTNESS, TWTY_FIX32, OfferBrightness, SetBrightness, ResetBrightness, false},
    {CAP_UICONTROLLABLE, TWTY_BOOL, OfferUiControllable, nullptr, nullptr, false},
    {CAP_INDICATORS, TWTY_BOOL, OfferIndicators, SetIndicators, ResetIndicators, false},
    {CAP_DEVICEONLINE, TWTY_BOOL, OfferDeviceOnline, nullptr, nullptr, false},
    {ICAP_COMPRESSION, TWTY_UINT16, OfferCompression, SetCompression, ResetNothing, false},
    {ICAP_IMAGEFILEFORMAT, TWTY_UINT16, OfferFileFormat, SetFileFormat, ResetFileFormat, false},
};

CapabilityOffer OfferSupportedCaps(CapabilityContext &)
{
    CapabilityOffer offer;
    offer.container = TWON_ARRAY;
    // Taken from the table itself, so a new row is listed without further work, CAP_SUPPORTEDCAPS
    // included.
    for (const CapabilityEntry &entry : kCapabilities)
        offer.items.push_back(Word(entry.cap));
    return offer;
}

const CapabilityEntry *Find(TW_UINT16 cap)
{
    for (const CapabilityEntry &entry : kCapabilities)
        if (entry.cap == cap)
            return &entry;
    // Null means the capability is not offered; NegotiateCapability turns that into
    // TWCC_CAPUNSUPPORTED.
    return nullptr;
}

// The index of item among items, by word or frame; 0 when it is not there.
TW_UINT32 IndexOf(const std::vector<CapabilityItem> &items, const CapabilityItem &item)
{
    for (size_t i = 0; i < items.size(); ++i) {
        // Word and frame are both compared, so one function serves both kinds of item. The part an
        // item does not use must therefore hold equal values in the two items.
        const TW_FRAME &a = items[i].frame, &b = item.frame;
        if (items[i].word == item.word && SameFix32(a.Left, b.Left) && SameFix32(a.Top, b.Top) &&
            SameFix32(a.Right, b.Right) && SameFix32(a.Bottom, b.Bottom))
            return static_cast<TW_UINT32>(i);
    }
    return 0;
}

TW_HANDLE BuildOffer(SourceMemory &memory, TW_UINT16 itemType, const CapabilityOffer &offer,
                     TW_UINT16 *container)
{
    *container = offer.container;
    switch (offer.container) {
    case TWON_ENUMERATION:
        // An enumeration carries positions, not values, for current and default, so both are
        // looked up in the list just before it is built.
        return BuildEnumeration(memory, itemType, offer.items, IndexOf(offer.items, offer.current),
                                IndexOf(offer.items, offer.byDefault));
    case TWON_RANGE:
        // A range has no positions: current and default go in as words, the default before the
        // current value.
        return BuildRange(memory, itemType, offer.minValue, offer.maxValue, offer.step,
                          offer.byDefault.word, offer.current.word);
    case TWON_ARRAY:
        return BuildArray(memory, itemType, offer.items);
    // Covers TWON_ONEVALUE, the initial container. Only the current value fits in it; the default
    // is available through MSG_GETDEFAULT.
    default:
        return BuildOneValue(memory, itemType, offer.current);
    }
}

// Hands a built container to the application.
TwainReply Hand(TW_CAPABILITY &capability, TW_UINT16 container, TW_HANDLE handle,
                TwainReply reply = Succeeded())
{
    // A null handle from a builder is reported as lack of memory. The application's structure is
    // written only after this test, so it stays as it was on failure.
    if (handle == nullptr)
        return Failed(TWCC_LOWMEMORY);
    capability.ConType = container;
    capability.hContainer = handle;
    return reply;
}

TW_INT32 QuerySupport(const CapabilityEntry &entry)
{
    // Each row has an offer function, so the three get operations hold for all of them. Only set
    // and reset depend on the row.
    TW_INT32 flags = TWQC_GET | TWQC_GETCURRENT | TWQC_GETDEFAULT;
    if (entry.set != nullptr)
        flags |= TWQC_SET | TWQC_RESET;
    return flags;
}

}  // namespace

TW_FRAME FrameInUnits(const AcquireSettings &settings, const DeviceArea &area)
{
    TW_FRAME frame;
    // Horizontal edges are converted with the horizontal resolution and vertical edges with the
    // vertical one, since the two can differ. TakeFrame has to pair them the same way for its
    // comparison to hold.
    frame.Left = LengthInUnits(area.left, settings.units, settings.xResolution);
    frame.Top = LengthInUnits(area.top, settings.units, settings.yResolution);
    frame.Right = LengthInUnits(area.right, settings.units, settings.xResolution);
    frame.Bottom = LengthInUnits(area.bottom, settings.units, settings.yResolution);
    return frame;
}

TwainReply TakeFrame(AcquireSettings &settings, const TW_FRAME &frame)
{
    const TW_UINT16 units = settings.units;
    DeviceArea area;
    // Each edge is converted to device units and held to the page on its own, so a frame that
    // sticks out is cut to the part on the page.
    area.left =
        std::clamp(DeviceUnitsOf(frame.Left, units, settings.xResolution), 0, kPhysicalWidth);
    area.top =
        std::clamp(DeviceUnitsOf(frame.Top, units, settings.yResolution), 0, kPhysicalHeight);
    area.right =
        std::clamp(DeviceUnitsOf(frame.Right, units, settings.xResolution), 0, kPhysicalWidth);
    area.bottom =
        std::clamp(DeviceUnitsOf(frame.Bottom, units, settings.yResolution), 0, kPhysicalHeight);
    // Tested after the clamping, so it also catches a frame wholly beside the page: left and right
    // then both end at kPhysicalWidth. The old frame is kept, as nothing has been stored yet.
    if (area.right <= area.left || area.bottom <= area.top)
        return Failed(TWCC_BADVALUE);
    settings.frame = area;
    // Converted back to the application's units to see whether rounding or cutting changed an
    // edge. One differing edge is enough for Changed(), and the adjusted frame stays stored.
    const TW_FRAME kept = FrameInUnits(settings, area);
    const bool same = SameFix32(kept.Left, frame.Left) && SameFix32(kept.Top, frame.Top) &&
                      SameFix32(kept.Right, frame.Right) && SameFix32(kept.Bottom, frame.Bottom);
    return same ? Succeeded() : Changed();
}

std::vector<TW_UINT16> SupportedCapabilities()
{
    std::vector<TW_UINT16> caps;
    // Walks the same table as OfferSupportedCaps, so both give the same capabilities in the same
    // order.
    for (const CapabilityEntry &entry : kCapabilities)
        caps.push_back(entry.cap);
    return caps;
}

TwainReply NegotiateCapability(CapabilityContext &context, SourceMemory &memory, TW_UINT16 message,
                               TW_CAPABILITY &capability)
{
    // The capability is looked up before the message, so an unknown capability gives
    // TWCC_CAPUNSUPPORTED even with an unknown message.
    const CapabilityEntry *entry = Find(capability.Cap);
    if (entry == nullptr)
        return Failed(TWCC_CAPUNSUPPORTED);
    switch (message) {
    case MSG_GET: {
        TW_UINT16 container = TWON_ONEVALUE;
        // The only message that shows the whole offer with its choices; the other gets reduce it
        // to one item unless it is an array.
        const CapabilityOffer offer = entry->offer(context);
        TW_HANDLE handle = BuildOffer(memory, entry->itemType, offer, &container);
        return Hand(capability, container, handle);
    }
    case MSG_GETCURRENT:
    case MSG_GETDEFAULT: {
        const CapabilityOffer offer = entry->offer(context);
        // A list is its own current and default value.
        if (offer.container == TWON_ARRAY)
            return Hand(capability, TWON_ARRAY, BuildArray(memory, entry->itemType, offer.items));
        const CapabilityItem &item = message == MSG_GETCURRENT ? offer.current : offer.byDefault;
        return Hand(capability, TWON_ONEVALUE, BuildOneValue(memory, entry->itemType, item));
    }
    case MSG_QUERYSUPPORT: {
        // Always a TWTY_INT32 holding the flags, whatever the capability's own item type. The
        // offer function is not called, so the device is not asked.
        const CapabilityItem flags = ItemOfWord(static_cast<TW_UINT32>(QuerySupport(*entry)));
        return Hand(capability, TWON_ONEVALUE, BuildOneValue(memory, TWTY_INT32, flags));
    }
    case MSG_SET: {
        // Tested before the container is read, so a read-only capability is refused whatever the
        // application put in it.
        if (entry->set == nullptr)
            return Failed(TWCC_CAPBADOPERATION);
        CapabilityItem item;
        // Reads the value as the row's item type; a condition other than TWCC_SUCCESS goes back to
        // the application and no setting changes.
        const TW_UINT16 condition =
            ReadSetValue(memory, capability, entry->itemType, entry->setTakesEnumeration, &item);
        if (condition != TWCC_SUCCESS)
            return Failed(condition);
        // The row's function checks the value itself and may answer Changed() after storing an
        // adjusted one. The application's container is not rewritten, so it has to read the
        // capability again to learn what was kept.
        return entry->set(context, item);
    }
    case MSG_RESET: {
        if (entry->reset == nullptr)
            return Failed(TWCC_CAPBADOPERATION);
        // Restores this capability's setting only. The offer is made afterwards, so the container
        // shows the value after the reset; if it cannot be built, the setting has been reset all
        // the same.
        entry->reset(context.settings, Defaults(context));
        const CapabilityOffer offer = entry->offer(context);
        return Hand(capability, TWON_ONEVALUE,
                    BuildOneValue(memory, entry->itemType, offer.current));
    }
    default:
        return Failed(TWCC_CAPBADOPERATION);
    }
}

void ResetAllCapabilities(CapabilityContext &context)
{
    // The file of DAT_SETUPFILEXFER is no capability: it stays.
    const std::string fileName = context.settings.fileName;
    // Replaces the whole struct instead of walking the table, so settings without a row go back to
    // their defaults too. That would also lose the file name, hence the copy taken before and put
    // back after.
    context.settings = Defaults(context);
    context.settings.fileName = fileName;
}
