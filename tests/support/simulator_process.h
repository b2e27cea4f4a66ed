// The device simulator as a program of its own, for a test whose process
// holds its own copy of the libraries (the shared Tolvex library and a
// driver over it): started on a free random 127.x.y.z, ended by its PID.
#ifndef QUARTO_TEST_SIMULATOR_PROCESS_H
#define QUARTO_TEST_SIMULATOR_PROCESS_H

#include <string>
#include <vector>

#include "scratch_dir.h"

class SimulatorProcess {
public:
    // Starts mfpsimPath with --address and extraArgs, its output in
    // dir/mfpsim.log; waits up to 5 s for it to listen. address() is empty
    // when it did not start (log() says why).
    SimulatorProcess(const std::string &mfpsimPath, const ScratchDir &dir,
                     const std::vector<std::string> &extraArgs = {});
    // Ends the program (SIGTERM) and waits for it.
    ~SimulatorProcess();
    SimulatorProcess(const SimulatorProcess &) = delete;
    SimulatorProcess &operator=(const SimulatorProcess &) = delete;

    const std::string &address() const { return address_; }
    std::string log() const { return ReadTextFile(logFile_); }

private:
    std::string address_;
    std::string logFile_;
    int pid_ = -1;
};

#endif
