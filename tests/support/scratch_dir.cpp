/*
 * Gives a test a folder of its own under the system's temporary directory, plus helpers that write
 * and read whole files there; the constructor creates the folder and the destructor deletes it.
 */
#include "scratch_dir.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

ScratchDir::ScratchDir()
{
    std::random_device random;
    for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
        fs::path candidate = fs::temp_directory_path() /
                             ("quarto-test-" + std::to_string(random()) + std::to_string(attempt));
        std::error_code error;
        // An existing folder makes create_directory return false, so a name already taken leads to
        // another attempt instead of two tests sharing one folder.
        if (fs::create_directory(candidate, error))
            path_ = candidate.string();
    }
    if (path_.empty())
        ADD_FAILURE() << "cannot create a scratch folder";
}

ScratchDir::~ScratchDir()
{
    std::error_code ignored;
    // The error_code overload reports a failed removal through its argument instead of throwing
    // out of the destructor.
    fs::remove_all(path_, ignored);
}

std::string ScratchDir::file(const std::string &name) const
{
    return (fs::path(path_) / name).string();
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

std::string ReadLogFile(const std::string &path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
