// The second process of the utility tests, started with CUtility::ExecProcess.
//
//   utility_child args MARKER [ARG...]
//       writes its arguments after the mode and marker, one per line, and
//       "end" to MARKER
//   utility_child shared MAP MUTEX SIZE MARKER
//       opens the shared memory MAP (SIZE bytes) and the mutex MUTEX with
//       CUtility::CreateSharedMemory, reads the text at offset 0, tries the
//       mutex without waiting and writes "<text>|<wait result>" at offset
//       kChildAnswerOffset; then MARKER holds "done"
//
// MARKER is written to a temporary name first and renamed, so a test that
// sees it sees all of it.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "utility_records.h"

namespace {

constexpr size_t kChildAnswerOffset = 256;

bool WriteMarker(const std::string &marker, const std::string &text)
{
    const std::string temporary = marker + ".part";
    std::FILE *file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    if (std::fclose(file) != 0 || !written)
        return false;
    return std::rename(temporary.c_str(), marker.c_str()) == 0;
}

int Shared(const char *map, const char *mutexName, uint32_t size, const std::string &marker)
{
    HANDLE mapping = nullptr, mutex = nullptr;
    char *memory =
        static_cast<char *>(CUtility::CreateSharedMemory(size, map, mutexName, &mapping, &mutex));
    if (memory == nullptr)
        return WriteMarker(marker, "no shared memory") ? 3 : 4;
    const std::string text(memory, strnlen(memory, kChildAnswerOffset));
    const DWORD waited = WaitForSingleObject(mutex, 0);
    if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED)
        ReleaseMutex(mutex);
    const std::string answer = text + "|" + std::to_string(waited);
    std::memcpy(memory + kChildAnswerOffset, answer.c_str(), answer.size() + 1);
    CUtility::ReleaseSharedMemory(memory, mapping, mutex);
    return WriteMarker(marker, "done") ? 0 : 4;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc >= 3 && std::strcmp(argv[1], "args") == 0) {
        std::string text;
        for (int i = 3; i < argc; ++i)
            text += std::string(argv[i]) + "\n";
        // Never empty, so the test knows the file is complete.
        text += "end\n";
        return WriteMarker(argv[2], text) ? 0 : 4;
    }
    if (argc == 6 && std::strcmp(argv[1], "shared") == 0)
        return Shared(argv[2], argv[3], static_cast<uint32_t>(std::strtoul(argv[4], nullptr, 10)),
                      argv[5]);
    std::fprintf(stderr,
                 "usage: utility_child args MARKER [ARG...] | shared MAP MUTEX SIZE MARKER\n");
    return 2;
}
