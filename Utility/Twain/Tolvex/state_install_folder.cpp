#include "state_install_folder.h"

#include <cstdio>
#include <filesystem>

#include "host/file_stream.h"
#include "host/module_file.h"
#include "state_module.h"

// Paths from the library's folder to the install folder, relative, made by
// the build (Utility/Twain/Tolvex/CMakeLists.txt).
#ifndef TOLVEX_BUILD_TREE_INSTALL_FOLDER
#error "TOLVEX_BUILD_TREE_INSTALL_FOLDER is set by the build"
#endif
#ifndef TOLVEX_INSTALLED_INSTALL_FOLDER
#error "TOLVEX_INSTALLED_INSTALL_FOLDER is set by the build"
#endif

std::vector<std::string> OwnInstallFolderCandidates(const std::string &libraryFile)
{
    std::vector<std::string> folders;
    const std::filesystem::path library(libraryFile);
    if (!library.has_parent_path() || !library.is_absolute())
        return folders;
    for (const char *relative :
         {TOLVEX_BUILD_TREE_INSTALL_FOLDER, TOLVEX_INSTALLED_INSTALL_FOLDER}) {
        std::filesystem::path folder = (library.parent_path() / relative).lexically_normal();
        std::string text = folder.string();
        // "a/b/" and "a/b" are one folder; the suffix brings its own separator.
        while (text.size() > 1 && (text.back() == '/' || text.back() == '\\'))
            text.pop_back();
        folders.push_back(text);
    }
    return folders;
}

std::string FirstInstallFolderWithConfFile(const std::vector<std::string> &candidates)
{
    for (const std::string &folder : candidates) {
        if (folder.size() + sizeof kConfFileSuffix > kConfFileNameSize)
            continue;
        if (FILE *file = HostOpenFileStream((folder + kConfFileSuffix).c_str(), "r")) {
            std::fclose(file);
            return folder;
        }
    }
    return std::string();
}

std::string FindOwnInstallFolder()
{
    char file[1024];
    if (!HostModuleFileOf(reinterpret_cast<const void *>(&FindOwnInstallFolder), file, sizeof file))
        return std::string();
    return FirstInstallFolderWithConfFile(OwnInstallFolderCandidates(file));
}

namespace {
InstallFolderFinder installFolderFinder = FindOwnInstallFolder;
}  // namespace

InstallFolderFinder SetInstallFolderFinder(InstallFolderFinder finder)
{
    const InstallFolderFinder previous = installFolderFinder;
    installFolderFinder = finder != nullptr ? finder : FindOwnInstallFolder;
    return previous;
}

std::string FindInstallFolderForLoadStep()
{
    return installFolderFinder();
}
