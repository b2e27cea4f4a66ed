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

// Points the process's registry at files of its own in dir (machine and user
// roots), so a test never sees the machine's registry. Restores the previous
// setting when it goes out of scope.
class ScopedRegistryFiles {
public:
    explicit ScopedRegistryFiles(const ScratchDir &dir);
    ~ScopedRegistryFiles();
    const std::string &machineFile() const { return machine_; }
    const std::string &userFile() const { return user_; }

private:
    std::string machine_, user_;
    std::string oldMachine_, oldUser_;
    bool hadMachine_, hadUser_;
};

// Writes text to path (replacing it).
void WriteTextFile(const std::string &path, const std::string &text);
// The whole content of path; empty when it does not exist.
std::string ReadTextFile(const std::string &path);

#endif
