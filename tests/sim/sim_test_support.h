// Shared by the simulator's tests.
#ifndef QUARTO_TEST_SIM_TEST_SUPPORT_H
#define QUARTO_TEST_SIM_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "escape_text.h"
#include "scenario.h"
#include "simulator.h"

// The scenario of jsonText; fails the test when it does not parse.
inline mfpsim::Scenario ScenarioOf(const std::string &jsonText)
{
    mfpsim::Scenario scenario;
    std::string error;
    EXPECT_TRUE(mfpsim::ParseScenario(jsonText, &scenario, &error)) << error;
    return scenario;
}

// A simulator on a random loopback address of its own.
inline std::unique_ptr<mfpsim::Simulator> StartSimulator(mfpsim::Scenario scenario)
{
    std::string problem;
    std::unique_ptr<mfpsim::Simulator> simulator =
        mfpsim::Simulator::Start(std::move(scenario), mfpsim::SimulatorOptions(), &problem);
    EXPECT_NE(simulator, nullptr) << problem;
    return simulator;
}

#endif
