// One blocking UPnP search through SyncFindUPnPDevices, and reading the
// devices it found.
#include "upnp_search.h"

#include "host/upnp.h"
#include "host/upnp_device_walk.h"

#include <cstdio>

#include "Ravel.h"

namespace {

constexpr uint32_t kReplacement = 0xFFFD;  // for a lone surrogate

bool IsHighSurrogate(uint32_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLowSurrogate(uint32_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

void AppendUtf8(uint32_t c, std::string *out)
{
    if (c < 0x80) {
        *out += static_cast<char>(c);
    } else if (c < 0x800) {
        *out += static_cast<char>(0xC0 | (c >> 6));
        *out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *out += static_cast<char>(0xE0 | (c >> 12));
        *out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        *out += static_cast<char>(0xF0 | (c >> 18));
        *out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        *out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

std::string NetworkTextUtf8(const std::u16string &units)
{
    std::string out;
    for (size_t i = 0; i < units.size(); ++i) {
        uint32_t c = units[i];
        if (IsHighSurrogate(c) && i + 1 < units.size() && IsLowSurrogate(units[i + 1])) {
            c = 0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00u);
            ++i;
        } else if (IsHighSurrogate(c) || IsLowSurrogate(c)) {
            c = kReplacement;  // never the invalid UTF-8 of a surrogate
        }
        if (c < 0x20 || c == 0x7F)
            out += '?';  // control characters from the network are not shown
        else
            AppendUtf8(c, &out);
    }
    return out;
}

namespace {

// The wide text as UTF-8; null gives "".
std::string Utf8(const OLECHAR *text)
{
    std::u16string units;
    for (size_t i = 0; text != nullptr && text[i] != 0; ++i)
        units += static_cast<char16_t>(text[i]);
    return NetworkTextUtf8(units);
}

BSTR Bstr(const std::string &ascii)
{
    std::basic_string<OLECHAR> wide(ascii.begin(), ascii.end());
    return SysAllocStringLen(wide.c_str(), static_cast<UINT>(wide.size()));
}

template <typename Interface, typename Getter> std::string Text(Interface *object, Getter get)
{
    BSTR text = nullptr;
    std::string out = SUCCEEDED((object->*get)(&text)) ? Utf8(text) : "";
    SysFreeString(text);
    return out;
}

FoundDevice Read(IUPnPDevice *device)
{
    FoundDevice found;
    IUPnPDeviceDocumentAccess *document = nullptr;
    if (SUCCEEDED(device->QueryInterface(IID_IUPnPDeviceDocumentAccess,
                                         reinterpret_cast<void **>(&document))) &&
        document != nullptr) {
        found.url = Text(document, &IUPnPDeviceDocumentAccess::GetDocumentURL);
        document->Release();
    }
    found.type = Text(device, &IUPnPDevice::get_Type);
    found.friendlyName = Text(device, &IUPnPDevice::get_FriendlyName);
    found.modelName = Text(device, &IUPnPDevice::get_ModelName);
    found.presentationUrl = Text(device, &IUPnPDevice::get_PresentationURL);
    found.udn = Text(device, &IUPnPDevice::get_UniqueDeviceName);
    return found;
}

bool ReadAll(IUPnPDevices *devices, std::vector<FoundDevice> *found)
{
    return SUCCEEDED(host::ForEachUPnPDevice(
        devices, [found](IUPnPDevice *device) { found->push_back(Read(device)); }));
}

}  // namespace

bool FindUPnPDevices(const std::string &type, std::vector<FoundDevice> *found, std::string *problem)
{
    found->clear();
    const HRESULT initialised = CoInitialize(nullptr);
    IUPnPDeviceFinder *finder = nullptr;
    const HRESULT hr = CoCreateInstance(CLSID_UPnPDeviceFinder, nullptr, CLSCTX_INPROC_SERVER,
                                        IID_IUPnPDeviceFinder, reinterpret_cast<void **>(&finder));
    bool ok = false;
    if (FAILED(hr) || finder == nullptr) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "0x%08X", static_cast<unsigned>(hr));
        *problem = std::string("this machine has no UPnP device finder (") + hex + ")";
    } else {
        BSTR text = Bstr(type);
        IUPnPDevices *devices = SyncFindUPnPDevices(text, finder);
        SysFreeString(text);
        if (devices == nullptr) {
            *problem = "the search for " + type + " failed";
        } else {
            ok = ReadAll(devices, found);
            if (!ok)
                *problem = "the devices found cannot be read";
            devices->Release();
        }
        finder->Release();
    }
    if (SUCCEEDED(initialised))
        CoUninitialize();
    return ok;
}

std::string UrlHost(const std::string &url)
{
    const std::string scheme = "http://";
    if (url.compare(0, scheme.size(), scheme) != 0)
        return "";
    const size_t start = scheme.size();
    size_t end;
    if (start < url.size() && url[start] == '[') {
        end = url.find(']', start);
        if (end == std::string::npos)
            return "";
        ++end;
    } else {
        end = url.find_first_of(":/", start);
        if (end == std::string::npos)
            end = url.size();
    }
    return url.substr(start, end - start);
}
