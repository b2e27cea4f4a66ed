// The devices that one asynchronous search has announced, and how a report
// is matched against them. Platform-free: texts arrive as ANSI bytes.
#ifndef RAVEL_DEVICE_LIST_H
#define RAVEL_DEVICE_LIST_H

#include <cstddef>
#include <cstdint>
#include <vector>

// Size of each text field, with its NUL.
constexpr size_t kDeviceTextField = 256;

// At most this many devices are listed (about 3 MB): the network cannot make
// a search hold more. A device beyond it is announced but not listed.
constexpr size_t kDeviceListLimit = 4096;

// One announced device. Zero-filled, then each text copied in NUL-terminated
// (at most kDeviceTextField - 1 bytes: device_text.h cuts longer texts).
struct DEVICE_ENTRY {
    int32_t lFindData;                 // the search handle DeviceAdded received
    char szBaseURL[kDeviceTextField];  // description document URL
    char szUDN[kDeviceTextField];      // unique device name
    char szType[kDeviceTextField];     // device type URI
};

// An entry for the texts (null counts as empty); texts too long for their
// fields are cut at kDeviceTextField - 1 bytes.
DEVICE_ENTRY MakeDeviceEntry(int32_t lFindData, const char *url, const char *udn, const char *type);

// The announced devices in order of arrival.
class DeviceList {
public:
    // True when an entry lists the same device: its UDN equals the entry's
    // UDN, the whole text (see docs/discovery.md: no prefix matching).
    bool IsDeviceListed(const DEVICE_ENTRY &entry) const;
    // Appends the entry; false (nothing appended) when kDeviceListLimit
    // entries are listed. May throw std::bad_alloc.
    bool Append(const DEVICE_ENTRY &entry);
    // The index of the first entry whose UDN equals udn, or -1.
    long FindByUDN(const char *udn) const;
    // Removes entry index; later entries move down one place.
    void RemoveAt(size_t index);

    size_t Count() const { return m_Entries.size(); }
    bool Empty() const { return m_Entries.empty(); }
    const DEVICE_ENTRY &At(size_t index) const { return m_Entries[index]; }

private:
    std::vector<DEVICE_ENTRY> m_Entries;
};

#endif
