// CoCreateInstance over the runtime's class table: what it answers for the
// one class the UPnP layer lists and for every way of asking wrongly.
#include <gtest/gtest.h>

#include "host/upnp.h"

namespace {

const CLSID kUnknownClass = {
    0x12345678, 0x1234, 0x1234, {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0}};

// The inputs of one CoCreateInstance call and the HRESULT it must give; initialised says whether
// the thread enters COM first.
struct CreateCase {
    const char *name;
    bool initialised;
    const CLSID *clsid;
    bool aggregated;
    DWORD context;
    const IID *iid;
    HRESULT result;
};

// The last three rows each change one input of the first row, so the result can be put down to
// that input. The unlisted class is asked for IUnknown, which every COM object has, so its refusal
// comes from the class and not from the interface.
const CreateCase kCreateCases[] = {
    {.name = "the finder",
     .initialised = true,
     .clsid = &CLSID_UPnPDeviceFinder,
     .aggregated = false,
     .context = CLSCTX_INPROC_SERVER,
     .iid = &IID_IUPnPDeviceFinder,
     .result = S_OK},
    {.name = "the finder as IUnknown",
     .initialised = true,
     .clsid = &CLSID_UPnPDeviceFinder,
     .aggregated = false,
     .context = CLSCTX_INPROC_SERVER,
     .iid = &IID_IUnknown,
     .result = S_OK},
    {.name = "an interface the finder lacks",
     .initialised = true,
     .clsid = &CLSID_UPnPDeviceFinder,
     .aggregated = false,
     .context = CLSCTX_INPROC_SERVER,
     .iid = &IID_IUPnPDevices,
     .result = E_NOINTERFACE},
    {.name = "a class nobody lists",
     .initialised = true,
     .clsid = &kUnknownClass,
     .aggregated = false,
     .context = CLSCTX_INPROC_SERVER,
     .iid = &IID_IUnknown,
     .result = REGDB_E_CLASSNOTREG},
    {.name = "not in process",
     .initialised = true,
     .clsid = &CLSID_UPnPDeviceFinder,
     .aggregated = false,
     .context = 0x4u,
     .iid = &IID_IUPnPDeviceFinder,
     .result = REGDB_E_CLASSNOTREG},
    {.name = "aggregated",
     .initialised = true,
     .clsid = &CLSID_UPnPDeviceFinder,
     .aggregated = true,
     .context = CLSCTX_INPROC_SERVER,
     .iid = &IID_IUPnPDeviceFinder,
     .result = CLASS_E_NOAGGREGATION},
    {.name = "thread not initialised",
     .initialised = false,
     .clsid = &CLSID_UPnPDeviceFinder,
     .aggregated = false,
     .context = CLSCTX_INPROC_SERVER,
     .iid = &IID_IUPnPDeviceFinder,
     .result = CO_E_NOTINITIALIZED},
};

TEST(ComRuntime, CreateInstanceAnswersFromTheClassTable)
{
    for (const CreateCase &row : kCreateCases) {
        SCOPED_TRACE(row.name);
        // Each row enters and leaves COM by itself. The last row therefore starts on a thread that
        // is not initialised, and CoInitialize gives S_OK every time, not the S_FALSE of a
        // repeated call.
        if (row.initialised) {
            ASSERT_EQ(CoInitialize(nullptr), S_OK);
        }
        void *object = &object;  // must be cleared on every failure
        // The outer pointer is merely non-null and has no COM object behind it, so the aggregated
        // row relies on the call refusing without calling through it.
        IUnknown *outer = row.aggregated ? reinterpret_cast<IUnknown *>(&object) : nullptr;
        EXPECT_EQ(CoCreateInstance(*row.clsid, outer, row.context, *row.iid, &object), row.result);
        if (SUCCEEDED(row.result)) {
            // An assertion, since the next line calls through the pointer.
            ASSERT_NE(object, nullptr);
            // Release gives the count that remains; 0 shows that the caller held the only
            // reference.
            EXPECT_EQ(static_cast<IUnknown *>(object)->Release(), 0u);
        } else {
            EXPECT_EQ(object, nullptr);
        }
        if (row.initialised)
            CoUninitialize();
    }
}

}  // namespace
