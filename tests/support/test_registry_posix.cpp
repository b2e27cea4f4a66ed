// Linux: each registry root is a file named by an environment variable; the
// test's files live in its scratch folder. Each file holds the whole text: a
// root's file reads only the sections of its own root.
#include "test_registry.h"

#include <cstdlib>

namespace {
const char *const kVariables[] = {"QUARTO_REGISTRY_FILE", "QUARTO_USER_REGISTRY_FILE"};
}

TestRegistry::TestRegistry(const ScratchDir &dir)
    : dir_(dir),
      machine_(dir.file("machine.reg")),
      user_(dir.file("user.reg"))
{
    for (const char *name : kVariables) {
        const char *old = std::getenv(name);
        saved_.push_back(old ? std::string("=") + old : std::string());
    }
    setenv(kVariables[0], machine_.c_str(), 1);
    setenv(kVariables[1], user_.c_str(), 1);
}

TestRegistry::~TestRegistry()
{
    for (size_t i = 0; i < saved_.size(); ++i) {
        if (saved_[i].empty())
            unsetenv(kVariables[i]);
        else
            setenv(kVariables[i], saved_[i].c_str() + 1, 1);
    }
}

void TestRegistry::load(const std::string &regText)
{
    WriteTextFile(machine_, regText);
    WriteTextFile(user_, regText);
}
