// OLE Automation's strings and variants: BSTR blocks and the variant kinds
// this layer hands out.
#include "host/posix/automation.h"

#include <cstdlib>
#include <cstring>

namespace {

// A BSTR's block: the byte length, then the text and its NUL.
constexpr size_t kLengthBytes = sizeof(uint32_t);

}  // namespace

BSTR SysAllocStringLen(const OLECHAR *strIn, UINT ui)
{
    if (ui > (0x7FFFFFFFu - kLengthBytes - sizeof(OLECHAR)) / sizeof(OLECHAR))
        return nullptr;
    size_t bytes = static_cast<size_t>(ui) * sizeof(OLECHAR);
    auto *block = static_cast<unsigned char *>(std::malloc(kLengthBytes + bytes + sizeof(OLECHAR)));
    if (block == nullptr)
        return nullptr;
    uint32_t length = static_cast<uint32_t>(bytes);
    std::memcpy(block, &length, kLengthBytes);
    BSTR text = reinterpret_cast<BSTR>(block + kLengthBytes);
    if (strIn != nullptr)
        std::memcpy(text, strIn, bytes);
    else
        std::memset(text, 0, bytes);
    text[ui] = 0;
    return text;
}

BSTR SysAllocString(const OLECHAR *psz)
{
    if (psz == nullptr)
        return nullptr;
    UINT length = 0;
    while (psz[length] != 0)
        ++length;
    return SysAllocStringLen(psz, length);
}

void SysFreeString(BSTR bstrString)
{
    if (bstrString != nullptr)
        std::free(reinterpret_cast<unsigned char *>(bstrString) - kLengthBytes);
}

UINT SysStringLen(BSTR pbstr)
{
    if (pbstr == nullptr)
        return 0;
    uint32_t bytes;
    std::memcpy(&bytes, reinterpret_cast<unsigned char *>(pbstr) - kLengthBytes, kLengthBytes);
    return bytes / sizeof(OLECHAR);
}

void VariantInit(VARIANT *pvarg)
{
    if (pvarg == nullptr)
        return;
    std::memset(pvarg, 0, sizeof *pvarg);
    pvarg->vt = VT_EMPTY;
}

HRESULT VariantClear(VARIANT *pvarg)
{
    if (pvarg == nullptr)
        return E_INVALIDARG;
    switch (pvarg->vt) {
    case VT_BSTR:
        SysFreeString(pvarg->bstrVal);
        break;
    case VT_DISPATCH:
        if (pvarg->pdispVal != nullptr)
            pvarg->pdispVal->Release();
        break;
    case VT_UNKNOWN:
        if (pvarg->punkVal != nullptr)
            pvarg->punkVal->Release();
        break;
    default:
        break;
    }
    VariantInit(pvarg);
    return S_OK;
}
