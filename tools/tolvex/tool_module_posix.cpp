// The tool's modules through dlopen, from the program's own folder or the
// installed module folder (TOLVEX_CLI_MODULE_DIR, relative to the program's).
#include "tool_module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The folder of the running program, with its final '/'; empty when
// /proc/self/exe cannot be read.
std::string ProgramFolder()
{
    std::vector<char> path(4096);
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
    if (length <= 0 || static_cast<size_t>(length) >= path.size())
        return {};
    const std::string program(path.data(), static_cast<size_t>(length));
    const size_t slash = program.rfind('/');
    return slash == std::string::npos ? std::string() : program.substr(0, slash + 1);
}

}  // namespace

void *ToolModuleSymbol(const char *module, const char *symbol, std::string *problem)
{
    const std::string folder = ProgramFolder();
    if (folder.empty()) {
        *problem = std::string("the tool cannot find its own folder to load ") + module + ": " +
                   std::strerror(errno);
        return nullptr;
    }
    std::string failure;
    for (const std::string &candidate :
         {folder + module, folder + TOLVEX_CLI_MODULE_DIR + "/" + module}) {
        if (access(candidate.c_str(), F_OK) != 0)
            continue;
        // RTLD_LOCAL: the module's libraries stay out of the tool's own
        // symbol lookups; the module stays loaded until the program ends.
        void *handle = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) {
            const char *why = dlerror();
            failure = why != nullptr ? why : candidate + " cannot be loaded";
            break;
        }
        dlerror();
        void *address = dlsym(handle, symbol);
        if (address == nullptr) {
            failure = candidate + " has no " + symbol;
            break;
        }
        return address;
    }
    if (failure.empty())
        failure =
            std::string("it is neither in ") + folder + " nor in " + folder + TOLVEX_CLI_MODULE_DIR;
    *problem = std::string("the tool's module ") + module + " cannot be loaded: " + failure;
    return nullptr;
}
