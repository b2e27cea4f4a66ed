// The eSCL advert's TXT keys and the scanner's stable identifier.
#include <cstdint>
#include <cstdio>

#include "dnssd_advertiser.h"
#include "escl_document.h"

namespace {

// Builds the advert for a scanner and derives an identifier from a text by hashing alone, with
// nothing random or stored. Fnv1a folds in one byte at a time, xor then multiply, and lets the
// product wrap at 64 bits. StableUuid runs it twice, on the text and on the text behind a fixed
// prefix, while EsclAdvert puts the uuid it is given in the TXT list unchanged.
uint64_t Fnv1a(const std::string &text, uint64_t hash)
{
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

}  // namespace

std::string StableUuid(const std::string &text)
{
    // high fills the first three groups (8, 4 and 4 hex digits) and low the last two (4 and 12):
    // 32 digits, 4 hyphens and the closing NUL make the 37 bytes of out.
    const uint64_t high = Fnv1a(text, 14695981039346656037ull);
    const uint64_t low = Fnv1a("quarto-escl " + text, 14695981039346656037ull);
    char out[37];
    std::snprintf(out, sizeof out, "%08x-%04x-%04x-%04x-%012llx", static_cast<unsigned>(high >> 32),
                  static_cast<unsigned>((high >> 16) & 0xffff),
                  static_cast<unsigned>(high & 0xffff), static_cast<unsigned>(low >> 48),
                  static_cast<unsigned long long>(low & 0xffffffffffffull));
    return out;
}

DnsSdAdvert EsclAdvert(const DeviceCapabilities &capabilities, uint16_t port,
                       const std::string &uuid)
{
    DnsSdAdvert advert;
    advert.name = capabilities.makeAndModel.empty() ? "Quarto scanner" : capabilities.makeAndModel;
    advert.port = port;
    std::string formats, spaces;
    for (EsclFormat format : capabilities.formats)
        formats += (formats.empty() ? "" : ",") + std::string(EsclFormatMime(format));
    for (EsclColour colour : capabilities.colours)
        spaces +=
            (spaces.empty() ? "" : ",") + std::string(colour == EsclColour::Color  ? "color"
                                                      : colour == EsclColour::Gray ? "grayscale"
                                                                                   : "binary");
    advert.txt = {
        {"txtvers", "1"},
        {"vers", kEsclVersion},
        {"rs", "eSCL"},
        {"ty", advert.name},
        {"pdl", formats},
        {"cs", spaces},
        {"is", capabilities.feeder ? "platen,adf" : "platen"},
        {"duplex", capabilities.duplex ? "T" : "F"},
        {"UUID", uuid},
    };
    return advert;
}
