// Test doubles of the UPnP device finder's objects, for unit tests of the
// discovery library on every platform: a device with scripted answers, a
// collection with its enumerator, and a device finder whose asynchronous
// search plays a script of reports through a window of the searching thread,
// so each report reaches the library inside DispatchMessageA as the system's
// finder delivers it.
#ifndef QUARTO_TEST_UPNP_TEST_OBJECTS_H
#define QUARTO_TEST_UPNP_TEST_OBJECTS_H

#include <optional>
#include <string>
#include <vector>

#include "host/com_object.h"
#include "host/upnp.h"
#include "host/upnp_device_stub.h"

// A new BSTR with the ASCII text, widened byte by byte.
BSTR TestBstr(const std::string &text);
// The BSTR's units narrowed to bytes (ASCII tests only).
std::string NarrowText(const OLECHAR *text);

// What a test device answers. A text left empty (nullopt) is handed out as a
// null text with the call's result.
struct TestDeviceAnswers {
    std::optional<std::string> type = std::string("urn:schemas-upnp-org:device:Printer:1");
    std::optional<std::string> udn = std::string("uuid:device-1");
    std::optional<std::string> url = std::string("http://127.0.0.1:49152/description.xml");
    std::optional<std::string> friendlyName = std::string("Device one");
    HRESULT typeResult = S_OK;
    HRESULT udnResult = S_OK;
    HRESULT urlResult = S_OK;
    HRESULT nameResult = S_OK;
    bool documentAccess = true;  // offers IUPnPDeviceDocumentAccess
};

class TestDevice final : public host::UPnPDeviceStub<IUPnPDeviceDocumentAccess> {
public:
    // Count 1, for the creator.
    static TestDevice *Create(const TestDeviceAnswers &answers);

    HRESULT STDMETHODCALLTYPE get_UniqueDeviceName(BSTR *pbstr) override;
    HRESULT STDMETHODCALLTYPE get_FriendlyName(BSTR *pbstr) override;
    HRESULT STDMETHODCALLTYPE get_Type(BSTR *pbstr) override;
    HRESULT STDMETHODCALLTYPE GetDocumentURL(BSTR *pbstrDocument) override;

private:
    explicit TestDevice(const TestDeviceAnswers &answers) : answers_(answers) {}
    ~TestDevice() override = default;
    // IUPnPDeviceDocumentAccess as the answers say.
    void *Find(REFIID riid) override;
    static HRESULT Answer(const std::optional<std::string> &text, HRESULT result, BSTR *out);

    TestDeviceAnswers answers_;
};

// A collection of devices (each answering as given), with IEnumVARIANT.
class TestDevices final : public host::ComObject<IUPnPDevices> {
public:
    static TestDevices *Create(const std::vector<TestDeviceAnswers> &devices);

    HRESULT STDMETHODCALLTYPE get_Count(LONG *plCount) override;
    HRESULT STDMETHODCALLTYPE get__NewEnum(LPUNKNOWN *ppunk) override;
    HRESULT STDMETHODCALLTYPE get_Item(BSTR, IUPnPDevice **) override { return E_NOTIMPL; }

    HRESULT newEnumResult = S_OK;

private:
    explicit TestDevices(const std::vector<TestDeviceAnswers> &devices)
        : ComObject(IID_IUPnPDevices),
          devices_(devices)
    {
    }
    ~TestDevices() override = default;
    std::vector<TestDeviceAnswers> devices_;
};

// One report of the scripted asynchronous search.
struct TestReport {
    enum Kind { Added, Removed, Complete, Message, Quit } kind;
    TestDeviceAnswers device;  // Added
    std::string udn;           // Removed
};

class TestDeviceFinder final : public host::ComObject<IUPnPDeviceFinder> {
public:
    static TestDeviceFinder *Create();

    // Returns a TestDevices of foundDevices, or findResult when that fails.
    HRESULT STDMETHODCALLTYPE FindByType(BSTR bstrTypeURI, DWORD dwFlags,
                                         IUPnPDevices **pDevices) override;
    // Keeps the callback (its IUPnPDeviceFinderCallback) and gives handle 7,
    // or createResult when that fails.
    HRESULT STDMETHODCALLTYPE CreateAsyncFind(BSTR bstrTypeURI, DWORD dwFlags,
                                              IUnknown *punkDeviceFinderCallback,
                                              LONG *plFindData) override;
    // startResult when that fails; else makes a window on this thread and
    // posts it one message per report of script (Quit posts WM_QUIT to the
    // thread), to be played from the message loop.
    HRESULT STDMETHODCALLTYPE StartAsyncFind(LONG lFindData) override;
    // Counts the call, drops the window and the callback.
    HRESULT STDMETHODCALLTYPE CancelAsyncFind(LONG lFindData) override;
    HRESULT STDMETHODCALLTYPE FindByUDN(BSTR, IUPnPDevice **) override { return E_NOTIMPL; }

    std::vector<TestReport> script;
    HRESULT createResult = S_OK;
    HRESULT startResult = S_OK;
    HRESULT findResult = S_OK;
    std::vector<TestDeviceAnswers> foundDevices;

    // What the library did.
    std::optional<std::string> searchedType;  // nullopt: a null type
    bool typeSearched = false;
    int cancelCalls = 0;
    std::vector<HRESULT> reportResults;  // of each callback call, in order

    // A factory for the library's seam that hands out Current().
    static HRESULT Hand(IUPnPDeviceFinder **finder);
    static TestDeviceFinder *&Current();

private:
    TestDeviceFinder() : ComObject(IID_IUPnPDeviceFinder) {}
    ~TestDeviceFinder() override;
    static LRESULT CALLBACK PlayReport(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void Drop();

    IUPnPDeviceFinderCallback *callback_ = nullptr;
    HWND window_ = nullptr;
};

#endif
