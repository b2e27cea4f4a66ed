// The backend's SANE entry points called directly, as a front end calls
// them, against the simulator over the real transport: an open that runs out
// of memory leaves no connection behind, and a flatbed batch ends after its
// one page.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include <sane/sane.h>
#include <sane/saneopts.h>

#include "allocation_hook.h"
#include "sane_entry_points.h"
#include "test_credentials.h"
#include "tolvex_session.h"
#include "wirelink.h"

namespace {

// More allocations than an open makes: an open whose run of failures never
// ends is a fault of its own.
constexpr uint64_t kMostAllocations = 100000;

class SaneBackend : public TolvexSession {
protected:
    void SetUp() override
    {
        TolvexSession::SetUp();
        mfpsim::Scenario scenario = ScenarioOf(LoginDeviceJson(2, 1, 0, 0));
        scenario.scanning.enabled = true;  // the flatbed
        ASSERT_TRUE(StartDevice(std::move(scenario)));
        const std::string folder = dir_.file("sane.d");
        ASSERT_EQ(std::system(("mkdir -p '" + folder + "'").c_str()), 0);
        WriteTextFile(folder + "/quarto.conf",
                      std::string("user ") + kDemoUser + "\n" + sim_->address() + "\n");
        setenv("SANE_CONFIG_DIR", folder.c_str(), 1);
        ASSERT_EQ(sane_quarto_init(nullptr, DemoSaneLogin), SANE_STATUS_GOOD);
    }
    void TearDown() override
    {
        sane_quarto_exit();
        unsetenv("SANE_CONFIG_DIR");
        TolvexSession::TearDown();
    }

    // Sets the option called name to value (an integer or a fixed-point number).
    void SetOption(SANE_Handle handle, const char *name, SANE_Word value)
    {
        for (SANE_Int option = 1;; ++option) {
            const SANE_Option_Descriptor *descriptor =
                sane_quarto_get_option_descriptor(handle, option);
            ASSERT_NE(descriptor, nullptr) << "no option " << name;
            if (descriptor->name != nullptr && std::strcmp(descriptor->name, name) == 0) {
                ASSERT_EQ(sane_quarto_control_option(handle, option, SANE_ACTION_SET_VALUE, &value,
                                                     nullptr),
                          SANE_STATUS_GOOD);
                return;
            }
        }
    }

    // Reads the started page to its end: the bytes served.
    size_t ReadPage(SANE_Handle handle)
    {
        SANE_Byte buffer[4096];
        size_t total = 0;
        for (;;) {
            SANE_Int length = 0;
            const SANE_Status status = sane_quarto_read(handle, buffer, sizeof buffer, &length);
            total += static_cast<size_t>(length);
            if (status == SANE_STATUS_EOF)
                return total;
            EXPECT_EQ(status, SANE_STATUS_GOOD);
            if (status != SANE_STATUS_GOOD)
                return total;
        }
    }
};

// Each allocation of the open fails in turn (operator new; the plain link
// leaves OpenSSL's alone): a failed open leaves no link open, and the next
// open succeeds.
TEST_F(SaneBackend, AnOpenThatRunsOutOfMemoryLeavesNoConnection)
{
    uint64_t n = 1;
    for (; n <= kMostAllocations; ++n) {
        SCOPED_TRACE(n);
        SANE_Handle handle = reinterpret_cast<SANE_Handle>(1);
        FailAllocation(n, false);
        const SANE_Status status = sane_quarto_open("", &handle);
        const bool failed = DisarmAllocationHook();
        if (status == SANE_STATUS_GOOD) {
            EXPECT_NE(handle, nullptr);
            sane_quarto_close(handle);
            if (!failed)
                break;
            continue;
        }
        EXPECT_EQ(handle, nullptr);
        EXPECT_EQ(ND_Close(), WL_E_NOT_OPEN) << "the failed open left its link open";
    }
    EXPECT_LE(n, kMostAllocations);
}

// A flatbed holds one page: the next start of the batch has no documents,
// which ends a front end's batch; after the front end's cancel, a new scan
// starts on the same connection.
TEST_F(SaneBackend, AFlatbedBatchEndsAfterItsPage)
{
    SANE_Handle handle = nullptr;
    ASSERT_EQ(sane_quarto_open("", &handle), SANE_STATUS_GOOD);
    SetOption(handle, SANE_NAME_SCAN_RESOLUTION, 75);
    SetOption(handle, SANE_NAME_SCAN_BR_X, SANE_FIX(20.0));
    SetOption(handle, SANE_NAME_SCAN_BR_Y, SANE_FIX(10.0));
    for (int batch = 1; batch <= 2; ++batch) {
        SCOPED_TRACE(batch);
        ASSERT_EQ(sane_quarto_start(handle), SANE_STATUS_GOOD);
        EXPECT_GT(ReadPage(handle), 0u);
        EXPECT_EQ(sane_quarto_start(handle), SANE_STATUS_NO_DOCS);
        sane_quarto_cancel(handle);
    }
    sane_quarto_close(handle);
}

}  // namespace
