// Runs a program as a child process for the command-line tests: its
// standard output and error go to files in a scratch folder, standard input
// reads a given text, and it inherits this process's environment (the test
// registry's variables included) with extra variables on top.
#ifndef QUARTO_TEST_RUN_PROGRAM_H
#define QUARTO_TEST_RUN_PROGRAM_H

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "scratch_dir.h"

struct ProgramRun {
    int exitCode = -1;  // -1 when it did not exit normally
    std::string out;
    std::string err;
    // From the start to the end of the child; whether it outlived its limit
    // (it was then killed with SIGKILL).
    std::chrono::milliseconds elapsed{0};
    bool killed = false;
};

// How long RunProgram lets a child run before it kills it.
constexpr std::chrono::seconds kProgramLimit{120};

// Runs args[0] (a path) with args, in folder dir.path(), and waits for it.
// env: variables set for the child only. input: its standard input.
// whileRunning, when given, is called with the child's process id once it
// is started, before the wait (to signal it by its id). A child still
// running kProgramLimit after its start is killed (SIGKILL, by its id).
ProgramRun RunProgram(const std::vector<std::string> &args, const ScratchDir &dir,
                      const std::map<std::string, std::string> &env = {},
                      const std::string &input = "",
                      const std::function<void(int pid)> &whileRunning = {});

// RunProgram with limit in place of kProgramLimit.
ProgramRun RunProgramWithin(std::chrono::milliseconds limit, const std::vector<std::string> &args,
                            const ScratchDir &dir,
                            const std::map<std::string, std::string> &env = {},
                            const std::function<void(int pid)> &whileRunning = {});

#endif
