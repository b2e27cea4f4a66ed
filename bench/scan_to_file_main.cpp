// bench_scan_to_file: the library's own scan to a file as a program of its
// own, so that it is measured end to end as the tool is: connect, the
// benchmark's settings, the image area, SD_ScanToFile, disconnect.
//
//   bench_scan_to_file ADDRESS OUTPUT WIDTH HEIGHT   (the area in 1/300 inch)
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Tolvex.h"
#include "bench_device.h"

int main(int argc, char **argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: bench_scan_to_file ADDRESS OUTPUT WIDTH HEIGHT\n");
        return 2;
    }
    std::string problem;
    if (!ConnectLibrary(argv[1], &problem)) {
        std::fprintf(stderr, "bench_scan_to_file: %s\n", problem.c_str());
        return 1;
    }
    const TOLVEX_RECT area = {0, 0, std::atoi(argv[3]), std::atoi(argv[4])};
    uint32_t error = 0;
    int32_t value = 0;
    int32_t result = SD_SetScanParameters(BenchSettings(), &error);
    if (result == 0)
        result = SD_SetImageSize(area, 300);
    if (result == 0)
        result = SD_UpdateAreaParameters();
    if (result == 0)
        result = SD_ScanToFile(argv[2], 0, 1, &value, &error);
    SD_DisconnectDevice();
    if (result != 0)
        std::fprintf(stderr, "bench_scan_to_file: result %d (error %u)\n", result, error);
    return result == 0 ? 0 : 1;
}
