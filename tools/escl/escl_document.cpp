// The names of the modes, sources and formats, one table each.
#include "escl_document.h"

namespace {

// Maps each mode, source and format to its eSCL name and back. Every pair stands once in a table,
// which NameOf searches by value and ValueOf by text, so the two directions cannot disagree. A new
// enum value needs a row here: without one NameOf gives an empty string, not null, and no text is
// read as that value.
template <typename T> struct Named {
    T value;
    const char *name;
};

constexpr Named<EsclColour> kColours[] = {
    {EsclColour::Lineart, "BlackAndWhite1"},
    {EsclColour::Gray, "Grayscale8"},
    {EsclColour::Color, "RGB24"},
};
constexpr Named<EsclSource> kSources[] = {
    {EsclSource::Platen, "Platen"},
    {EsclSource::Feeder, "Feeder"},
};
constexpr Named<EsclFormat> kFormats[] = {
    {EsclFormat::Pdf, "application/pdf"},
    {EsclFormat::Jpeg, "image/jpeg"},
    {EsclFormat::Png, "image/png"},
};

template <typename T, size_t N> const char *NameOf(const Named<T> (&table)[N], T value)
{
    for (const auto &entry : table)
        if (entry.value == value)
            return entry.name;
    return "";
}

// The match is exact, case included: "RGB24" gives Color, while "rgb24" gives false and leaves
// *value as it was.
template <typename T, size_t N>
bool ValueOf(const Named<T> (&table)[N], const std::string &text, T *value)
{
    for (const auto &entry : table)
        if (text == entry.name) {
            *value = entry.value;
            return true;
        }
    return false;
}

}  // namespace

const char *EsclColourName(EsclColour colour)
{
    return NameOf(kColours, colour);
}

const char *EsclSourceName(EsclSource source)
{
    return NameOf(kSources, source);
}

const char *EsclFormatMime(EsclFormat format)
{
    return NameOf(kFormats, format);
}

bool EsclColourFromName(const std::string &text, EsclColour *colour)
{
    return ValueOf(kColours, text, colour);
}

bool EsclSourceFromName(const std::string &text, EsclSource *source)
{
    return ValueOf(kSources, text, source);
}

bool EsclFormatFromMime(const std::string &text, EsclFormat *format)
{
    return ValueOf(kFormats, text, format);
}
