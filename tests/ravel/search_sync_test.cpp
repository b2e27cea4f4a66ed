// The synchronous search and its two steps over a test finder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ravel_test_fixture.h"
#include "search.h"
#include "upnp_host_control.h"
#include "upnp_test_objects.h"

namespace {

// Drives RunSyncSearch, FindDevicesByType and WriteFriendlyNames with scripted answers in place of
// real devices. A test fills foundDevices or findResult on the fixture's finder, and
// TestDeviceFinder::Hand supplies that finder where RunSyncSearch expects a creation function.
// FindDevicesByType takes the finder directly, and WriteFriendlyNames takes a collection.
TestDeviceAnswers Named(const char *name)
{
    TestDeviceAnswers answers;
    answers.friendlyName = std::string(name);
    return answers;
}

class SyncSearch : public RavelFinderTest {};

TEST_F(SyncSearch, WritesEachFriendlyNameAsItIs)
{
    DebugOutputRecorder output;
    TestDeviceAnswers noName = Named("");
    noName.friendlyName.reset();
    TestDeviceAnswers nameFails = Named("hidden");
    // The name is present but its getter fails, so "hidden" in the output would mean the result
    // went unchecked.
    nameFails.nameResult = E_FAIL;
    finder_->foundDevices = {Named("Printer one"), noName, nameFails, Named("Printer two")};
    BSTR type = TestBstr("urn:x:device:y:1");
    EXPECT_EQ(RunSyncSearch(type, &TestDeviceFinder::Hand), S_OK);
    SysFreeString(type);
    EXPECT_EQ(finder_->searchedType, "urn:x:device:y:1");
    if (output.Recording()) {
        EXPECT_EQ(output.Texts(), (std::vector<std::string>{"Printer one", "Printer two"}));
    }
    EXPECT_EQ(Log(), "");  // the synchronous search does not log
}

TEST_F(SyncSearch, ResultIsTheFindersCreationWhateverTheSearchGives)
{
    finder_->findResult = E_FAIL;
    BSTR type = TestBstr("urn:x:device:y:1");
    EXPECT_EQ(RunSyncSearch(type, &TestDeviceFinder::Hand), S_OK);
    // With no current finder, Hand has none to give and its own error comes back; the E_FAIL from
    // the search above was swallowed.
    TestDeviceFinder::Current() = nullptr;
    EXPECT_EQ(RunSyncSearch(type, &TestDeviceFinder::Hand), REGDB_E_CLASSNOTREG);
    SysFreeString(type);
}

TEST_F(SyncSearch, NullTypeMakesNoSearch)
{
    EXPECT_EQ(RunSyncSearch(nullptr, &TestDeviceFinder::Hand), S_OK);
    EXPECT_FALSE(finder_->typeSearched);
}

TEST_F(SyncSearch, FindHandsTheCollectionWithOneReference)
{
    finder_->foundDevices = {Named("a"), Named("b")};
    BSTR type = TestBstr("urn:x:device:y:1");
    IUPnPDevices *devices = FindDevicesByType(type, finder_);
    ASSERT_NE(devices, nullptr);
    LONG count = 0;
    EXPECT_EQ(devices->get_Count(&count), S_OK);
    EXPECT_EQ(count, 2);
    // A remaining count of 0 shows that the caller held the sole reference, so one Release by the
    // caller is enough.
    EXPECT_EQ(devices->Release(), 0u);

    finder_->findResult = (HRESULT)0x80040500u;
    EXPECT_EQ(FindDevicesByType(type, finder_), nullptr);
    EXPECT_EQ(FindDevicesByType(nullptr, finder_), nullptr);
    EXPECT_EQ(FindDevicesByType(type, nullptr), nullptr);
    SysFreeString(type);
}

TEST_F(SyncSearch, TraversalReturnsTheEnumeratorsFailure)
{
    TestDevices *devices = TestDevices::Create({Named("a")});
    devices->newEnumResult = E_OUTOFMEMORY;
    EXPECT_EQ(WriteFriendlyNames(devices), E_OUTOFMEMORY);
    // The same collection is walked again, so the failed walk must not have released the caller's
    // reference.
    devices->newEnumResult = S_OK;
    EXPECT_EQ(WriteFriendlyNames(devices), S_OK);
    devices->Release();
    EXPECT_EQ(WriteFriendlyNames(nullptr), E_POINTER);
}

}  // namespace
