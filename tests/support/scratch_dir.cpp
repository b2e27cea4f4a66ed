#include "scratch_dir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

ScratchDir::ScratchDir()
{
    std::string pattern = (fs::temp_directory_path() / "quarto-test-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        ADD_FAILURE() << "cannot create a scratch folder";
    path_ = pattern;
}

ScratchDir::~ScratchDir()
{
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

std::string ScratchDir::file(const std::string &name) const
{
    return (fs::path(path_) / name).string();
}

static void SaveEnv(const char *name, std::string &value, bool &had)
{
    const char *old = std::getenv(name);
    had = old != nullptr;
    value = old ? old : "";
}

static void RestoreEnv(const char *name, const std::string &value, bool had)
{
    if (had)
        setenv(name, value.c_str(), 1);
    else
        unsetenv(name);
}

ScopedRegistryFiles::ScopedRegistryFiles(const ScratchDir &dir)
    : machine_(dir.file("machine.reg")), user_(dir.file("user.reg"))
{
    SaveEnv("QUARTO_REGISTRY_FILE", oldMachine_, hadMachine_);
    SaveEnv("QUARTO_USER_REGISTRY_FILE", oldUser_, hadUser_);
    setenv("QUARTO_REGISTRY_FILE", machine_.c_str(), 1);
    setenv("QUARTO_USER_REGISTRY_FILE", user_.c_str(), 1);
}

ScopedRegistryFiles::~ScopedRegistryFiles()
{
    RestoreEnv("QUARTO_REGISTRY_FILE", oldMachine_, hadMachine_);
    RestoreEnv("QUARTO_USER_REGISTRY_FILE", oldUser_, hadUser_);
}

void WriteTextFile(const std::string &path, const std::string &text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

std::string ReadTextFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
