// tolvex discover --sync: the caller's side of SyncFindUPnPDevices. The
// device finder is created here (COM, or the host layer's own finder), the
// search runs in the library, and the devices found are read here.
#include "host/upnp.h"

#include <cstdio>
#include <iostream>
#include <string>

#include "Ravel.h"
#include "discover_command.h"
#include "exit_codes.h"

namespace {

// The wide text as UTF-8 (the names are for the terminal); null gives "".
std::string Utf8(const OLECHAR *text)
{
    // Walks the UTF-16 units up to the terminating 0 and writes one to four bytes for each
    // character.
    std::string out;
    for (size_t i = 0; text != nullptr && text[i] != 0; ++i) {
        uint32_t c = static_cast<uint16_t>(text[i]);
        // Looking one unit ahead stays within the text: at worst it reads the terminator, which is
        // no low surrogate. Example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600,
        // written below as F0 9F 98 80.
        if (c >= 0xD800 && c <= 0xDBFF && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<uint16_t>(text[i + 1]) - 0xDC00);
            ++i;
        }
        if (c < 0x20 || c == 0x7F) {
            out += '?';  // control characters from the network are not shown
        } else if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            // Example: 0xE9 becomes C3 A9.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            // Example: 0x20AC becomes E2 82 AC.
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Widens each byte to one unit, which is right for ASCII only. The caller frees the result with
// SysFreeString.
BSTR Bstr(const std::string &ascii)
{
    std::basic_string<OLECHAR> wide(ascii.begin(), ascii.end());
    return SysAllocStringLen(wide.c_str(), static_cast<UINT>(wide.size()));
}

// Calls one of the getters that hand out a BSTR and frees that string after converting it. A
// failed getter gives "", as does one that succeeds with null; SysFreeString accepts null.
template <typename Interface, typename Getter>
std::string Text(Interface *object, Getter get)
{
    BSTR text = nullptr;
    std::string out = SUCCEEDED((object->*get)(&text)) ? Utf8(text) : "";
    SysFreeString(text);
    return out;
}

// Borrows device; the caller releases it.
void PrintDevice(IUPnPDevice *device)
{
    std::string url;
    // The document's URL is not a property of IUPnPDevice but of this second interface. A device
    // without it is still printed, with an empty URL.
    IUPnPDeviceDocumentAccess *document = nullptr;
    if (SUCCEEDED(device->QueryInterface(IID_IUPnPDeviceDocumentAccess,
                                         reinterpret_cast<void **>(&document))) &&
        document != nullptr) {
        url = Text(document, &IUPnPDeviceDocumentAccess::GetDocumentURL);
        document->Release();
    }
    std::cout << "Type:           " << Text(device, &IUPnPDevice::get_Type) << "\n"
              << "Friendly name:  " << Text(device, &IUPnPDevice::get_FriendlyName) << "\n"
              << "UDN:            " << Text(device, &IUPnPDevice::get_UniqueDeviceName) << "\n"
              << "URL:            " << url << "\n";
}

// Goes through the collection by its COM enumerator. The caller keeps its reference to devices;
// the references taken here are released here.
int PrintDevices(IUPnPDevices *devices, const std::string &type)
{
    IUnknown *enumerator = nullptr;
    IEnumVARIANT *variants = nullptr;
    if (FAILED(devices->get__NewEnum(&enumerator)) || enumerator == nullptr ||
        FAILED(enumerator->QueryInterface(IID_IEnumVARIANT,
                                          reinterpret_cast<void **>(&variants))) ||
        variants == nullptr) {
        // Only the enumerator can be held at this point, since variants is still null whichever
        // step failed.
        if (enumerator != nullptr)
            enumerator->Release();
        std::cerr << "tolvex: the devices found cannot be read\n";
        return kExitConnection;
    }
    int count = 0;
    VARIANT element;
    VariantInit(&element);
    // Next gives S_FALSE once no element is left, which ends the loop.
    while (variants->Next(1, &element, nullptr) == S_OK) {
        IUPnPDevice *device = nullptr;
        // Elements that are not devices are skipped and not counted. QueryInterface adds a
        // reference of its own, so the Release below and VariantClear each give back a different
        // one.
        if (V_VT(&element) == VT_DISPATCH && V_DISPATCH(&element) != nullptr &&
            SUCCEEDED(V_DISPATCH(&element)->QueryInterface(IID_IUPnPDevice,
                                                            reinterpret_cast<void **>(&device))) &&
            device != nullptr) {
            if (count++ > 0)
                std::cout << "\n";
            PrintDevice(device);
            device->Release();
        }
        // Needed for skipped elements too: Next overwrites the variant without freeing what it
        // holds.
        VariantClear(&element);
    }
    variants->Release();
    enumerator->Release();
    if (count == 0)
        std::cout << "No device of type " << type << " found.\n";
    return kExitSuccess;
}

}  // namespace

int RunDiscoverSync(const std::string &type)
{
    // Kept for the end: S_FALSE (COM already initialised on this thread) counts as success and
    // must be balanced as well, while a failed call must not be.
    HRESULT initialised = CoInitialize(nullptr);
    IUPnPDeviceFinder *finder = nullptr;
    HRESULT hr = CoCreateInstance(CLSID_UPnPDeviceFinder, nullptr, CLSCTX_INPROC_SERVER,
                                  IID_IUPnPDeviceFinder, reinterpret_cast<void **>(&finder));
    // Stays a failure unless the search returns a collection; PrintDevices then decides.
    int exitCode = kExitConnection;
    if (FAILED(hr) || finder == nullptr) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "0x%08X", static_cast<unsigned>(hr));
        std::cerr << "tolvex: this machine has no UPnP device finder (" << hex << ")\n";
    } else {
        // Ours for the whole call and freed right after it, whether or not the search worked.
        BSTR text = Bstr(type);
        IUPnPDevices *devices = SyncFindUPnPDevices(text, finder);
        SysFreeString(text);
        if (devices == nullptr) {
            std::cerr << "tolvex: the search for " << type << " failed\n";
        } else {
            exitCode = PrintDevices(devices, type);
            devices->Release();
        }
        finder->Release();
    }
    // Comes last, when the finder and the devices have been released.
    if (SUCCEEDED(initialised))
        CoUninitialize();
    return exitCode;
}
