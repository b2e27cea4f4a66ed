/*
 * Builds the request lists that connect cases expect and runs one case against a simulated device.
 * The list functions return pieces that Sequence joins in the order given. RunCase starts the
 * device, connects, disconnects if that succeeded, then compares all recorded requests with the
 * row's list.
 */
#include "connect_case.h"

#include "Tolvex.h"

std::vector<std::string> OpeningRequests()
{
    return {Esc("*s21004E"), Esc("*s21005E"), Esc("*s264U"), Esc("*s258U")};
}

std::vector<std::string> LoginTypeRequests(bool publicUserInquiry)
{
    std::vector<std::string> requests = {Esc("*s20002E"), Esc("*s20004E")};
    if (publicUserInquiry)
        requests.push_back(Esc("*s20006E"));
    return requests;
}

std::vector<std::string> StatusRequests()
{
    return {kStackDepth, Esc("*s259E")};
}

std::vector<std::string> Sequence(std::initializer_list<std::vector<std::string>> parts)
{
    std::vector<std::string> joined;
    for (const std::vector<std::string> &part : parts)
        joined.insert(joined.end(), part.begin(), part.end());
    return joined;
}

void ConnectMatrix::RunCase(const ConnectCase &c)
{
    mfpsim::Scenario scenario = ScenarioOf(
        LoginDeviceJson(c.major, c.userLoginType, c.accountLoginType, c.publicUserSupport));
    // The change must come before StartDevice, which is handed the scenario by move.
    if (c.changeDevice != nullptr)
        c.changeDevice(scenario);
    ASSERT_TRUE(StartDevice(std::move(scenario)));

    // No row expects 12345, so the check below fails if the connect leaves dwError unwritten.
    uint32_t dwError = 12345;
    EXPECT_EQ(Connect(c.tls, c.user, c.password, c.account, c.accountPassword, &dwError),
              c.connected);
    EXPECT_EQ(dwError, c.dwError);
    if (c.connected == 1) {
        EXPECT_EQ(SD_DisconnectDevice(), 0);
    }
    // Every request here is answered, so this only guards the comparison.
    ASSERT_TRUE(WaitForRequests(c.requests.size()));
    EXPECT_EQ(Requests(), c.requests);
}
