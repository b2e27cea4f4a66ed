// The fixture of the examples' tests: the device simulator on a loopback
// address of its own, and an example run as a child in a scratch folder with
// a registry of its own.
#ifndef QUARTO_TEST_EXAMPLE_FIXTURE_H
#define QUARTO_TEST_EXAMPLE_FIXTURE_H

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "run_program.h"
#include "scratch_dir.h"
#include "simulator.h"
#include "test_registry.h"

class ExampleTest : public ::testing::Test {
protected:
    void StartDevice(const mfpsim::Scenario &scenario = mfpsim::DefaultScenario())
    {
        std::string problem;
        sim_ = mfpsim::Simulator::Start(scenario, mfpsim::SimulatorOptions(), &problem);
        ASSERT_NE(sim_, nullptr) << problem;
    }

    // Runs program with args and env on top of this process's environment.
    ProgramRun Run(const char *program, const std::vector<std::string> &args,
                   const std::map<std::string, std::string> &env)
    {
        std::vector<std::string> all = {program};
        all.insert(all.end(), args.begin(), args.end());
        return RunProgram(all, dir_, env);
    }

    ScratchDir dir_;
    TestRegistry registry_{dir_};
    std::unique_ptr<mfpsim::Simulator> sim_;
};

// The default device's user "demo" and its password.
inline const std::map<std::string, std::string> kDemoPassword = {{"TOLVEX_PASSWORD", "demo"}};

#endif
