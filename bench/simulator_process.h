// The device simulator as a process of its own, so that its memory and its
// threads stay out of the figures of the process measured.
#ifndef QUARTO_BENCH_SIMULATOR_PROCESS_H
#define QUARTO_BENCH_SIMULATOR_PROCESS_H

#include <string>
#include <sys/types.h>

class SimulatorProcess {
public:
    // Starts program (mfpsim) with scenarioFile on a random 127.x.y.z and
    // waits until its plain port takes connections (a few seconds at most;
    // another address is tried when one is taken). False with *problem.
    bool Start(const std::string &program, const std::string &scenarioFile, std::string *problem);
    // Stops the process it started, by its id, and waits for it.
    ~SimulatorProcess();

    const std::string &address() const { return address_; }

private:
    void Stop();

    pid_t pid_ = -1;
    std::string address_;
};

#endif
