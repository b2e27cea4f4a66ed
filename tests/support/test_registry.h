// A registry of the test's own, so a test never sees or changes the machine's
// settings. Values are given as registry export text:
//
//   Windows Registry Editor Version 5.00
//
//   [HKEY_LOCAL_MACHINE\SOFTWARE\NORDVALE\Quarto_SDK]
//   "All"=dword:00000001
//
// On Linux the process's registry files are pointed into the scratch folder
// (machine.reg, user.reg) for the object's lifetime; on Windows the text is
// imported into the registry and the keys it names are removed afterwards.
#ifndef QUARTO_TEST_REGISTRY_H
#define QUARTO_TEST_REGISTRY_H

#include <string>
#include <vector>

#include "scratch_dir.h"

class TestRegistry {
public:
    // Starts empty.
    explicit TestRegistry(const ScratchDir &dir);
    ~TestRegistry();
    TestRegistry(const TestRegistry &) = delete;
    TestRegistry &operator=(const TestRegistry &) = delete;

    // Replaces the test registry's content with regText (both roots).
    void load(const std::string &regText);

    // Linux: the backing files (empty strings on Windows).
    const std::string &machineFile() const { return machine_; }
    const std::string &userFile() const { return user_; }

private:
    const ScratchDir &dir_;
    std::string machine_, user_;
    std::vector<std::string> saved_;  // platform state to restore
};

#endif
