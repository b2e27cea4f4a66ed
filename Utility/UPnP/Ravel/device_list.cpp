/*
 * Builds fixed-size device records and keeps them in a vector in order of arrival, with the UDN as
 * the only key. Append does not look for duplicates, so callers ask IsDeviceListed first.
 */
#include "device_list.h"

#include <cstring>

namespace {

void CopyField(char (&field)[kDeviceTextField], const char *text)
{
    if (text == nullptr)
        return;
    // A text of 300 bytes gives 255, leaving field[255] for the NUL.
    size_t length = strnlen(text, kDeviceTextField - 1);
    std::memcpy(field, text, length);
    field[length] = '\0';
}

// Fields are always NUL-terminated within their size.
bool SameText(const char (&field)[kDeviceTextField], const char *text)
{
    // The NUL takes part in the comparison, so "uuid:1" does not match "uuid:12", and a text
    // longer than the field matches nothing.
    return std::strncmp(field, text, kDeviceTextField) == 0;
}

}  // namespace

DEVICE_ENTRY MakeDeviceEntry(int32_t lFindData, const char *url, const char *udn, const char *type)
{
    DEVICE_ENTRY entry;
    std::memset(&entry, 0, sizeof entry);
    entry.lFindData = lFindData;
    CopyField(entry.szBaseURL, url);
    CopyField(entry.szUDN, udn);
    CopyField(entry.szType, type);
    return entry;
}

bool DeviceList::IsDeviceListed(const DEVICE_ENTRY &entry) const
{
    return FindByUDN(entry.szUDN) >= 0;
}

bool DeviceList::Append(const DEVICE_ENTRY &entry)
{
    if (m_Entries.size() >= kDeviceListLimit)
        return false;
    m_Entries.push_back(entry);
    return true;
}

long DeviceList::FindByUDN(const char *udn) const
{
    if (udn == nullptr)
        return -1;
    for (size_t i = 0; i < m_Entries.size(); ++i)
        if (SameText(m_Entries[i].szUDN, udn))
            return static_cast<long>(i);
    return -1;
}

void DeviceList::RemoveAt(size_t index)
{
    // An index past the end is ignored.
    if (index < m_Entries.size())
        m_Entries.erase(m_Entries.begin() + static_cast<std::ptrdiff_t>(index));
}
