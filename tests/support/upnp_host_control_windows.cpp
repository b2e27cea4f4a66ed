#include "host/sockets.h"

#include "upnp_host_control.h"

#include "host/upnp.h"

// The system decides: absent when the class cannot be created.
FinderClassAbsent::FinderClassAbsent() : absent_(false)
{
    HRESULT initialised = CoInitialize(nullptr);
    IUnknown *finder = nullptr;
    HRESULT hr = CoCreateInstance(CLSID_UPnPDeviceFinder, nullptr, CLSCTX_INPROC_SERVER,
                                  IID_IUnknown, reinterpret_cast<void **>(&finder));
    // Only this one code counts as absent; with another failure absent_ stays false.
    absent_ = hr == REGDB_E_CLASSNOTREG;
    if (finder != nullptr)
        finder->Release();
    // S_FALSE, for a thread already initialised, is a success too and needs its own
    // CoUninitialize.
    if (SUCCEEDED(initialised))
        CoUninitialize();
}
FinderClassAbsent::~FinderClassAbsent() = default;

DebugOutputRecorder::DebugOutputRecorder() : recording_(false) {}
DebugOutputRecorder::~DebugOutputRecorder() = default;
std::vector<std::string> DebugOutputRecorder::Texts() const
{
    return {};
}
