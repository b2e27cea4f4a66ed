// What the log writer's tests share: a scratch folder with a registry of its
// own, switch texts, and a way to run code in another current directory.
#ifndef QUARTO_TEST_LOG_TEST_SUPPORT_H
#define QUARTO_TEST_LOG_TEST_SUPPORT_H

#include <filesystem>
#include <string>

#include "scratch_dir.h"
#include "test_registry.h"

// Registry text with the switch key holding valueLines (one "name"=type:data
// a line, may be empty).
inline std::string SwitchRegistry(const std::string &valueLines)
{
    return "Windows Registry Editor Version 5.00\n\n"
           "[HKEY_LOCAL_MACHINE\\SOFTWARE\\NORDVALE\\Quarto_SDK]\n" +
           valueLines + "\n";
}

// Registry text in which the switch key does not exist (a sibling does).
inline std::string RegistryWithoutSwitchKey()
{
    return "Windows Registry Editor Version 5.00\n\n"
           "[HKEY_LOCAL_MACHINE\\SOFTWARE\\NORDVALE]\n"
           "\"All\"=dword:00000001\n";
}

// One test's folder and registry; the registry starts with valueLines under
// the switch key.
struct LogScratch {
    explicit LogScratch(const std::string &valueLines)
    {
        registry.load(SwitchRegistry(valueLines));
    }

    ScratchDir dir;
    TestRegistry registry{dir};
};

// Makes path the current directory for the object's lifetime.
class CurrentDirectoryScope {
public:
    explicit CurrentDirectoryScope(const std::string &path)
        : saved_(std::filesystem::current_path())
    {
        std::filesystem::current_path(path);
    }
    ~CurrentDirectoryScope()
    {
        std::error_code ignored;
        std::filesystem::current_path(saved_, ignored);
    }
    CurrentDirectoryScope(const CurrentDirectoryScope &) = delete;
    CurrentDirectoryScope &operator=(const CurrentDirectoryScope &) = delete;

private:
    std::filesystem::path saved_;
};

// Names in folder other than the test registry's own files.
inline int CountFilesOtherThanRegistry(const std::string &folder)
{
    int count = 0;
    for (const auto &entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name != "machine.reg" && name != "user.reg")
            ++count;
    }
    return count;
}

#endif
