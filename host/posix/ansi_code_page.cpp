/*
 * Works out the ANSI code page from the local-machine registry document, looking the value up
 * afresh on each call and falling back to 932.
 */
#include "ansi_code_page.h"

#include "registry_file.h"
#include "unicode_text.h"

namespace host {

namespace {
const char kCodePageKey[] = "SYSTEM\\CurrentControlSet\\Control\\Nls\\CodePage";
const char kCodePageValue[] = "ACP";
const UINT kDefaultCodePage = 932;
}  // namespace

UINT AnsiCodePage()
{
    // Read from the document directly, not through RegQueryValueExA, which
    // itself converts through this code page.
    RegistryDocument document = LoadRegistry(RegistryRoot::LocalMachine);
    const RegistrySection *key = document.findSection(kCodePageKey);
    const RegistryValue *value = key ? FindRegistryValue(*key, kCodePageValue) : nullptr;
    if (!value || value->type != REG_SZ)
        return kDefaultCodePage;
    std::u16string units = BytesToUtf16(reinterpret_cast<const unsigned char *>(value->data.data()),
                                        value->data.size());
    // The comparison below counts every unit: "65001" stored with its NUL has six and would not
    // match the five-unit literal.
    while (!units.empty() && units.back() == 0)
        units.pop_back();
    if (units == u"65001")
        return CP_UTF8;
    // Other text, even "1252", also ends as 932, so callers get only 932 or CP_UTF8.
    return kDefaultCodePage;
}

}  // namespace host
