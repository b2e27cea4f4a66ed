// The library as a driver uses it, through its exported calls and the real
// transport, against an in-process simulator: the test's own registry (TLS
// key check off, short transport time-outs), no real waits (the Sleep hook),
// the connect and the requests the device saw, with login credentials
// replaced by their length so that a case can state them literally.
#ifndef QUARTO_TEST_TOLVEX_SESSION_H
#define QUARTO_TEST_TOLVEX_SESSION_H

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "module_state_snapshot.h"
#include "scratch_dir.h"
#include "sim_test_support.h"
#include "test_registry.h"

// Registry text for HKEY_LOCAL_MACHINE: the transport's settings (the TLS key
// check off, a read slice of readSliceMs, a stall limit of stallLimitMs, 10 s
// unless given, so that a stalled device ends a test quickly, then
// moreTransportValues) and, below the key of the log switches, logValues
// (e.g. "\"All\"=dword:00000001\n"). Values are lines of export text.
std::string SessionRegistry(uint32_t readSliceMs, const std::string &logValues = "",
                            const std::string &moreTransportValues = "",
                            uint32_t stallLimitMs = 10000);

// The scenario of a device that asks for the given logins: interface version
// major.0, the default device's information and capabilities, the users and
// the account of test_credentials.h (kLimitedUser with forbidden functions 4).
std::string LoginDeviceJson(int major, int userLoginType, int accountLoginType,
                            int publicUserSupport);

// A login or logout request with its data bytes replaced by "<n bytes>", so
// that a login whose credential depends on a random challenge compares as
// text; every other request unchanged.
std::string WithoutCredentials(const std::string &request);
// What WithoutCredentials makes of a user (letter 'L') or account ('A')
// login with n bytes of login data.
std::string LoginShape(char letter, int n);

class TolvexSession : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the device; false (with a test failure) when it does not start.
    bool StartDevice(mfpsim::Scenario scenario);
    // SD_SetUsingSSL(tls), then SD_ConnectDevice to the device's address.
    int32_t Connect(bool tls, const char *user, const char *password, const char *account,
                    const char *accountPassword, uint32_t *dwError);
    // Every request the device received so far, WithoutCredentials.
    std::vector<std::string> Requests() const;
    // Waits until the device has read count requests (the last request of a
    // close may be read after the library's call returned); false after 10 s.
    bool WaitForRequests(size_t count) const;

    ScratchDir dir_;
    TestRegistry registry_{dir_};
    std::unique_ptr<mfpsim::Simulator> sim_;

private:
    ModuleStateSnapshot savedState_;  // put back after each test
};

#endif
