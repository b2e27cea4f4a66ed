// The six exports of the shared library where the host has no device finder
// class: each reports it, or works on the objects the caller hands in.
#include <gtest/gtest.h>

#include "Ravel.h"
#include "host/upnp.h"
#include "test_environment.h"
#include "upnp_host_control.h"
#include "upnp_test_objects.h"

namespace {

// The search exports are called first where the finder class is not registered, then the step
// exports run on a test finder and the collection it returns. Null arguments to the steps give a
// null collection or E_POINTER.
const RavelWideChar kType[] = {'u', 'r', 'n', ':', 'x', 0};

TEST(RavelExports, EachSearchReportsTheMissingFinderClass)
{
    FinderClassAbsent absent;
    if (!absent.Absent())
        SKIP_OR_FAIL_FOR_MACHINE("this host has a UPnP device finder class");
    BSTR type = TestBstr("urn:schemas-upnp-org:device:Printer:1");
    EXPECT_EQ(AsyncFindUPnPDevice(type), REGDB_E_CLASSNOTREG);
    EXPECT_EQ(AsyncFindUPnPDeviceA("urn:schemas-upnp-org:device:Printer:1"), REGDB_E_CLASSNOTREG);
    // A null type gives the same result as a real one: the missing class is reported before the
    // type matters.
    EXPECT_EQ(AsyncFindUPnPDeviceA(nullptr), REGDB_E_CLASSNOTREG);
    EXPECT_EQ(SyncFindUPnPDevice(type), REGDB_E_CLASSNOTREG);
    EXPECT_EQ(SyncFindUPnPDeviceA("urn:schemas-upnp-org:device:Printer:1"), REGDB_E_CLASSNOTREG);
    EXPECT_EQ(SyncFindUPnPDeviceA(nullptr), REGDB_E_CLASSNOTREG);
    SysFreeString(type);
}

TEST(RavelExports, StepsWorkOnTheCallersObjects)
{
    TestDeviceFinder *finder = TestDeviceFinder::Create();
    TestDeviceAnswers device;
    finder->foundDevices = {device};
    BSTR type = TestBstr("urn:x");
    IUPnPDevices *devices = SyncFindUPnPDevices(type, finder);
    // An assertion, because the lines below call through the pointer.
    ASSERT_NE(devices, nullptr);
    EXPECT_EQ(TraverseCollection(devices), S_OK);
    // Zero shows that the caller held the last reference, so the traversal kept none.
    EXPECT_EQ(devices->Release(), 0u);
    EXPECT_EQ(SyncFindUPnPDevices(nullptr, finder), nullptr);
    // The type is not null here, so the null finder alone accounts for the null result.
    EXPECT_EQ(SyncFindUPnPDevices(const_cast<RavelWideChar *>(kType), nullptr), nullptr);
    EXPECT_EQ(TraverseCollection(nullptr), E_POINTER);
    SysFreeString(type);
    finder->Release();
}

}  // namespace
