// The output name's checks before the connect.
#include "output_check.h"

#include <filesystem>
#include <iostream>
#include <system_error>

#include "exit_codes.h"
#include "image_writer.h"
#include "page_file.h"

int CheckOutputFolder(const std::string &path, bool force)
{
    if (IsStandardOutput(path) || path.empty())
        return kExitSuccess;
    namespace fs = std::filesystem;
    // Selects the overloads that report errors without throwing; the returned status alone
    // decides.
    std::error_code ignored;
    const fs::path file(path);
    const fs::path folder = file.parent_path();
    // A bare name such as "page.png" has no parent part and lies in the current folder, so there
    // is nothing to check.
    if (!folder.empty()) {
        const fs::file_status status = fs::status(folder, ignored);
        if (!fs::exists(status)) {
            std::cerr << "tolvex: -o \"" << path << "\": the folder \"" << folder.string()
                      << "\" does not exist\n";
            return kExitUsage;
        }
        if (!fs::is_directory(status)) {
            std::cerr << "tolvex: -o \"" << path << "\": \"" << folder.string()
                      << "\" is no folder\n";
            return kExitUsage;
        }
    }
    // The status follows symbolic links, so a link to a folder is refused like the folder itself.
    if (fs::is_directory(fs::status(file, ignored))) {
        std::cerr << "tolvex: -o \"" << path << "\" is a folder; name the file in it (\"" << path
                  << "/page.png\")" << (force ? "; --force replaces files, never folders" : "")
                  << "\n";
        return kExitUsage;
    }
    return kExitSuccess;
}

int CheckOutputPath(const std::string &path, bool force)
{
    // Goes first so that a folder at path is reported as one, not as a file that --force could
    // replace.
    const int folder = CheckOutputFolder(path, force);
    if (folder != kExitSuccess)
        return folder;
    // Exists does not follow links, so even a dangling one counts as taken. PageFile::Create asks
    // again when it opens the file.
    if (!force && PageFile::Exists(path)) {
        std::cerr << "tolvex: \"" << path << "\" exists (--force replaces it)\n";
        return kExitOutputFile;
    }
    return kExitSuccess;
}
