// A fresh folder for one test, removed with everything in it afterwards.
#ifndef QUARTO_TEST_SCRATCH_DIR_H
#define QUARTO_TEST_SCRATCH_DIR_H

#include <string>

class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir &) = delete;
    ScratchDir &operator=(const ScratchDir &) = delete;

    const std::string &path() const { return path_; }
    // path() joined with name.
    std::string file(const std::string &name) const;

private:
    std::string path_;
};

// Writes text to path (replacing it).
void WriteTextFile(const std::string &path, const std::string &text);
// The whole content of path; empty when it does not exist.
std::string ReadTextFile(const std::string &path);
// A text file written in text mode (a log), read back the same way, so line
// ends compare as "\n" on every platform.
std::string ReadLogFile(const std::string &path);

#endif
