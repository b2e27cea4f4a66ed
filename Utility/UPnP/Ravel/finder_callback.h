// CDeviceFinderCallback: what the UPnP device finder calls back during an
// asynchronous search. Announces each arrival and departure with a presence
// notice and keeps the list of announced devices. Runs on the searching
// thread (the finder calls it from inside DispatchMessageA), so the list has
// no lock; only the reference count is changed from other threads.
#ifndef RAVEL_FINDER_CALLBACK_H
#define RAVEL_FINDER_CALLBACK_H

#include "device_list.h"
#include "host/upnp.h"
#include "notice_send.h"

class CDeviceFinderCallback final : public IUPnPDeviceFinderCallback {
public:
    // Count 0, empty list, no search complete. target: where notices go.
    explicit CDeviceFinderCallback(const NoticeTarget &target = NoticeTarget());

    // IUnknown and IUPnPDeviceFinderCallback as in docs/discovery.md: null
    // out pointer E_POINTER; IID_IUnknown and IID_IUPnPDeviceFinderCallback
    // give this object (AddRef'd), any other E_NOINTERFACE. Release to 0
    // deletes the object and its list.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void **ppvObject) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    // Reads type, UDN and description URL, sends an arrival notice and lists
    // the device unless its UDN is listed. The failure of a read is returned
    // (E_UNEXPECTED when a read succeeds without handing out a text); the
    // device is then neither announced nor listed.
    HRESULT STDMETHODCALLTYPE DeviceAdded(LONG lFindData, IUPnPDevice *pDevice) override;
    // For a listed UDN: a departure notice with the URL announced at arrival,
    // and the entry goes. Always S_OK.
    HRESULT STDMETHODCALLTYPE DeviceRemoved(LONG lFindData, BSTR bstrUDN) override;
    // Notes that the first search is over. S_OK.
    HRESULT STDMETHODCALLTYPE SearchComplete(LONG lFindData) override;

    bool IsSearchComplete() const { return m_bSearchComplete != 0; }
    const DeviceList &Devices() const { return m_DeviceList; }

private:
    ~CDeviceFinderCallback() = default;
    HRESULT AddDevice(LONG lFindData, IUPnPDevice *pDevice);

    int32_t m_bSearchComplete;
    DeviceList m_DeviceList;
    LONG volatile m_cRef;
    NoticeTarget m_Target;
};

#endif
