// The option descriptors and values of an open device.
#include "sane_options.h"

#include <cmath>
#include <cstring>

#include <sane/saneopts.h>

namespace {

// The device reports no bed size: the area covers the largest paper it is
// used with (legal, 215.9 x 355.6 mm) and starts as an A4 page.
constexpr double kWidestMm = 215.9;
constexpr double kLongestMm = 355.6;
constexpr double kDefaultWidthMm = 210.0;
constexpr double kDefaultHeightMm = 297.0;
// In dots per inch; the constructor moves it into the device's range when it lies outside.
constexpr SANE_Word kPreferredResolution = 150;

// These texts are the values a front end shows and sends back. Request compares the stored source
// with them to choose the feed, so both places must use the same constants.
constexpr char kSourceFlatbed[] = "Flatbed";
constexpr char kSourceAdf[] = "ADF";
constexpr char kSourceDuplex[] = "ADF Duplex";

// A group is a heading with no value: its size stays zero, and Control refuses to read or set it.
SANE_Option_Descriptor Group(const char *title)
{
    SANE_Option_Descriptor d{};
    d.name = "";
    d.title = title;
    d.desc = "";
    d.type = SANE_TYPE_GROUP;
    d.cap = 0;
    d.constraint_type = SANE_CONSTRAINT_NONE;
    return d;
}

// Describes a settable option without a constraint. The constructor then narrows what differs: it
// adds a range or a list, or replaces the capabilities of a read-only option.
SANE_Option_Descriptor Option(const char *name, const char *title, const char *desc,
                              SANE_Value_Type type, SANE_Unit unit, SANE_Int size)
{
    SANE_Option_Descriptor d{};
    d.name = name;
    d.title = title;
    d.desc = desc;
    d.type = type;
    d.unit = unit;
    d.size = size;
    // SANE_CAP_SOFT_SELECT is the bit Control tests before it lets a value be set.
    d.cap = SANE_CAP_SOFT_SELECT | SANE_CAP_SOFT_DETECT;
    d.constraint_type = SANE_CONSTRAINT_NONE;
    return d;
}

// The size of a string option counts the terminating null, hence the one added: for "Flatbed" and
// "ADF Duplex" the longest is 10 and the result 11.
size_t LongestOf(const std::vector<std::string> &texts)
{
    size_t longest = 0;
    for (const std::string &text : texts)
        longest = text.size() > longest ? text.size() : longest;
    return longest + 1;
}

double Mm(SANE_Fixed value)
{
    // SANE_Fixed holds 16 fraction bits, so a stored 65536 is 1.0 mm.
    return SANE_UNFIX(value);
}

}  // namespace

SaneOptions::SaneOptions(const ScannerCapabilities &caps)
{
    if (caps.color)
        modes_.push_back(SANE_VALUE_SCAN_MODE_COLOR);
    if (caps.gray)
        modes_.push_back(SANE_VALUE_SCAN_MODE_GRAY);
    if (caps.lineart)
        modes_.push_back(SANE_VALUE_SCAN_MODE_LINEART);
    if (modes_.empty())
        modes_.push_back(SANE_VALUE_SCAN_MODE_COLOR);
    sources_.push_back(kSourceFlatbed);
    if (caps.feeder)
        sources_.push_back(kSourceAdf);
    if (caps.duplex)
        sources_.push_back(kSourceDuplex);
    for (const std::string &mode : modes_)
        modeList_.push_back(mode.c_str());
    modeList_.push_back(nullptr);
    for (const std::string &source : sources_)
        sourceList_.push_back(source.c_str());
    sourceList_.push_back(nullptr);

    resolutionRange_ = {caps.lowResolution, caps.highResolution, 1};
    xRange_ = {SANE_FIX(0.0), SANE_FIX(kWidestMm), 0};
    yRange_ = {SANE_FIX(0.0), SANE_FIX(kLongestMm), 0};
    mode_ = modes_[0];
    source_ = sources_[0];
    resolution_ = kPreferredResolution < caps.lowResolution    ? caps.lowResolution
                  : kPreferredResolution > caps.highResolution ? caps.highResolution
                                                               : kPreferredResolution;
    densityRange_ = {caps.lowDensity, caps.highDensity, 1};
    density_ = (caps.lowDensity + caps.highDensity) / 2;
    brx_ = SANE_FIX(kDefaultWidthMm);
    bry_ = SANE_FIX(kDefaultHeightMm);

    descriptors_.resize(kOptionTotal);
    SANE_Option_Descriptor &count = descriptors_[kOptionCount];
    count = Option(SANE_NAME_NUM_OPTIONS, SANE_TITLE_NUM_OPTIONS, SANE_DESC_NUM_OPTIONS,
                   SANE_TYPE_INT, SANE_UNIT_NONE, sizeof(SANE_Word));
    count.cap = SANE_CAP_SOFT_DETECT;

    descriptors_[kOptionModeGroup] = Group("Scan Mode");
    SANE_Option_Descriptor &mode = descriptors_[kOptionMode] =
        Option(SANE_NAME_SCAN_MODE, SANE_TITLE_SCAN_MODE, SANE_DESC_SCAN_MODE, SANE_TYPE_STRING,
               SANE_UNIT_NONE, static_cast<SANE_Int>(LongestOf(modes_)));
    mode.constraint_type = SANE_CONSTRAINT_STRING_LIST;
    mode.constraint.string_list = modeList_.data();
    SANE_Option_Descriptor &resolution = descriptors_[kOptionResolution] =
        Option(SANE_NAME_SCAN_RESOLUTION, SANE_TITLE_SCAN_RESOLUTION, SANE_DESC_SCAN_RESOLUTION,
               SANE_TYPE_INT, SANE_UNIT_DPI, sizeof(SANE_Word));
    resolution.constraint_type = SANE_CONSTRAINT_RANGE;
    resolution.constraint.range = &resolutionRange_;
    SANE_Option_Descriptor &source = descriptors_[kOptionSource] =
        Option(SANE_NAME_SCAN_SOURCE, SANE_TITLE_SCAN_SOURCE, SANE_DESC_SCAN_SOURCE,
               SANE_TYPE_STRING, SANE_UNIT_NONE, static_cast<SANE_Int>(LongestOf(sources_)));
    source.constraint_type = SANE_CONSTRAINT_STRING_LIST;
    source.constraint.string_list = sourceList_.data();

    SANE_Option_Descriptor &density = descriptors_[kOptionDensity] =
        Option("density", "Density",
               "The device's density adjustment, within the range the device reports; the "
               "middle is neutral.",
               SANE_TYPE_INT, SANE_UNIT_NONE, sizeof(SANE_Word));
    density.constraint_type = SANE_CONSTRAINT_RANGE;
    density.constraint.range = &densityRange_;

    descriptors_[kOptionGeometryGroup] = Group("Geometry");
    struct Corner {
        SaneOption option;
        const char *name, *title, *desc;
        const SANE_Range *range;
    };
    const Corner corners[] = {
        {kOptionTopLeftX, SANE_NAME_SCAN_TL_X, SANE_TITLE_SCAN_TL_X, SANE_DESC_SCAN_TL_X, &xRange_},
        {kOptionTopLeftY, SANE_NAME_SCAN_TL_Y, SANE_TITLE_SCAN_TL_Y, SANE_DESC_SCAN_TL_Y, &yRange_},
        {kOptionBottomRightX, SANE_NAME_SCAN_BR_X, SANE_TITLE_SCAN_BR_X, SANE_DESC_SCAN_BR_X,
         &xRange_},
        {kOptionBottomRightY, SANE_NAME_SCAN_BR_Y, SANE_TITLE_SCAN_BR_Y, SANE_DESC_SCAN_BR_Y,
         &yRange_},
    };
    for (const Corner &corner : corners) {
        SANE_Option_Descriptor &d = descriptors_[corner.option] =
            Option(corner.name, corner.title, corner.desc, SANE_TYPE_FIXED, SANE_UNIT_MM,
                   sizeof(SANE_Word));
        d.constraint_type = SANE_CONSTRAINT_RANGE;
        d.constraint.range = corner.range;
    }

    descriptors_[kOptionStatusGroup] = Group("Status");
    SANE_Option_Descriptor &status = descriptors_[kOptionStatus] = Option(
        "device-status", "Device status", "The device's current error with its meaning, or ready.",
        SANE_TYPE_STRING, SANE_UNIT_NONE, 128);
    status.cap = SANE_CAP_SOFT_DETECT;
    SANE_Option_Descriptor &paper = descriptors_[kOptionFeederPaper] =
        Option("feeder-loaded", "Paper in the feeder", "Whether the document feeder holds paper.",
               SANE_TYPE_BOOL, SANE_UNIT_NONE, sizeof(SANE_Word));
    paper.cap = SANE_CAP_SOFT_DETECT;
    if (!caps.feeder)
        paper.cap |= SANE_CAP_INACTIVE;
}

const SANE_Option_Descriptor *SaneOptions::Descriptor(SANE_Int option) const
{
    // A number out of range gives null. Front ends may rely on this to find the end, and Control
    // uses it as its own range check.
    if (option < 0 || option >= kOptionTotal)
        return nullptr;
    return &descriptors_[static_cast<size_t>(option)];
}

SANE_Status SaneOptions::Control(SANE_Int option, SANE_Action action, void *value, SANE_Int *info,
                                 Scanner &scanner)
{
    if (info != nullptr)
        *info = 0;
    const SANE_Option_Descriptor *d = Descriptor(option);
    if (d == nullptr || d->type == SANE_TYPE_GROUP || value == nullptr)
        return SANE_STATUS_INVAL;
    if (action == SANE_ACTION_SET_VALUE)
        return (d->cap & SANE_CAP_SOFT_SELECT) ? Set(option, value, info) : SANE_STATUS_INVAL;
    if (action != SANE_ACTION_GET_VALUE)
        return SANE_STATUS_INVAL;
    if (d->cap & SANE_CAP_INACTIVE)
        return SANE_STATUS_INVAL;
    SANE_Word *word = static_cast<SANE_Word *>(value);
    auto copyText = [&](const std::string &text) {
        std::strncpy(static_cast<char *>(value), text.c_str(), static_cast<size_t>(d->size) - 1);
        static_cast<char *>(value)[d->size - 1] = 0;
    };
    switch (option) {
    case kOptionCount:
        *word = kOptionTotal;
        break;
    case kOptionMode:
        copyText(mode_);
        break;
    case kOptionResolution:
        *word = resolution_;
        break;
    case kOptionSource:
        copyText(source_);
        break;
    case kOptionDensity:
        *word = density_;
        break;
    case kOptionTopLeftX:
        *word = tlx_;
        break;
    case kOptionTopLeftY:
        *word = tly_;
        break;
    case kOptionBottomRightX:
        *word = brx_;
        break;
    case kOptionBottomRightY:
        *word = bry_;
        break;
    case kOptionStatus:
        copyText(scanner.StatusText());
        break;
    case kOptionFeederPaper:
        *word = scanner.FeederHasPaper() ? SANE_TRUE : SANE_FALSE;
        break;
    default:
        return SANE_STATUS_INVAL;
    }
    return SANE_STATUS_GOOD;
}

SANE_Status SaneOptions::Set(SANE_Int option, void *value, SANE_Int *info)
{
    const SANE_Option_Descriptor &d = descriptors_[static_cast<size_t>(option)];
    if (d.type == SANE_TYPE_STRING) {
        const char *text = static_cast<const char *>(value);
        const std::vector<std::string> &choices = option == kOptionMode ? modes_ : sources_;
        for (const std::string &choice : choices) {
            if (choice == text) {
                (option == kOptionMode ? mode_ : source_) = choice;
                if (info != nullptr)
                    *info |= SANE_INFO_RELOAD_PARAMS;
                return SANE_STATUS_GOOD;
            }
        }
        return SANE_STATUS_INVAL;
    }
    SANE_Word requested = *static_cast<SANE_Word *>(value);
    const SANE_Range &range = *d.constraint.range;
    SANE_Word clamped = requested < range.min   ? range.min
                        : requested > range.max ? range.max
                                                : requested;
    if (clamped != requested && info != nullptr)
        *info |= SANE_INFO_INEXACT;
    *static_cast<SANE_Word *>(value) = clamped;
    switch (option) {
    case kOptionResolution:
        resolution_ = clamped;
        break;
    case kOptionDensity:
        density_ = clamped;
        break;
    case kOptionTopLeftX:
        tlx_ = clamped;
        break;
    case kOptionTopLeftY:
        tly_ = clamped;
        break;
    case kOptionBottomRightX:
        brx_ = clamped;
        break;
    case kOptionBottomRightY:
        bry_ = clamped;
        break;
    default:
        return SANE_STATUS_INVAL;
    }
    if (info != nullptr)
        *info |= SANE_INFO_RELOAD_PARAMS;
    return SANE_STATUS_GOOD;
}

ScanRequest SaneOptions::Request() const
{
    ScanRequest request;
    request.colour = mode_ == SANE_VALUE_SCAN_MODE_GRAY      ? ScanColour::Gray
                     : mode_ == SANE_VALUE_SCAN_MODE_LINEART ? ScanColour::Lineart
                                                             : ScanColour::Color;
    request.feed = source_ == kSourceAdf      ? ScanFeed::Adf
                   : source_ == kSourceDuplex ? ScanFeed::AdfDuplex
                                              : ScanFeed::Flatbed;
    request.resolution = resolution_;
    request.density = density_;
    // Corners given the wrong way round are the same area.
    const double x0 = Mm(tlx_), x1 = Mm(brx_), y0 = Mm(tly_), y1 = Mm(bry_);
    request.left = x0 < x1 ? x0 : x1;
    request.top = y0 < y1 ? y0 : y1;
    request.width = std::fabs(x1 - x0);
    request.height = std::fabs(y1 - y0);
    return request;
}

// Predicts the page from the settings, without the device; sane_get_parameters uses it until a
// scan has started.
SANE_Parameters SaneOptions::Estimate() const
{
    const ScanRequest request = Request();
    ScanGeometry geometry;
    // Millimetres become inches, then pixels: 210 mm at 150 dpi is 1240.16 and rounds to 1240, and
    // 297 mm gives 1754 lines.
    geometry.pixelsPerLine =
        static_cast<int32_t>(std::lround(request.width / 25.4 * request.resolution));
    geometry.lines = static_cast<int32_t>(std::lround(request.height / 25.4 * request.resolution));
    // Rounds up to whole bytes, as each line starts on a byte of its own. At one bit per pixel,
    // 1241 pixels give (1241 + 7) / 8 = 156 bytes.
    geometry.bytesPerLine = (geometry.pixelsPerLine * BitsPerPixel(request.colour) + 7) / 8;
    return PageParameters(request.colour, geometry);
}

// Shared by the estimate and the announced page, so the front end sees the same format either way
// and only the sizes can differ.
SANE_Parameters PageParameters(ScanColour colour, const ScanGeometry &geometry)
{
    SANE_Parameters parameters{};
    parameters.format = colour == ScanColour::Color ? SANE_FRAME_RGB : SANE_FRAME_GRAY;
    // The colours of a pixel arrive together in one frame, so there is no further frame to wait
    // for.
    parameters.last_frame = SANE_TRUE;
    // Counts bits per sample, not per pixel: colour is 8 as well, with its three samples reflected
    // in bytes_per_line.
    parameters.depth = colour == ScanColour::Lineart ? 1 : 8;
    parameters.pixels_per_line = geometry.pixelsPerLine;
    parameters.bytes_per_line = geometry.bytesPerLine;
    parameters.lines = geometry.lines;
    return parameters;
}
