/* scan_page: connects to a device, scans one colour page from the flatbed
 * block by block and writes the device's bytes unchanged into a file.
 *
 *   TOLVEX_PASSWORD=secret scan_page HOST USER FILE [DPI]
 *
 * The file holds the page's rows as the device sends them: bottom row first,
 * each pixel blue, green, red, rows not padded (docs/scanning.md). The
 * sequence is the header's: SD_ConnectDevice, the settings
 * (SD_SetScanParameters, SD_SetImageSize), the geometry the device will
 * deliver, SD_StartScan, SD_ReadDataBlock until it reports the end of the
 * data, SD_DisconnectDevice. Exit status: 0 done, 1 the device or the file
 * failed, 2 a wrong command line. */
#include <stdio.h>
#include <stdlib.h>

#include "Tolvex.h"
#include "example_support.h"
#include "wirelink.h"

/* A letter page in the device's unit of 1/300 inch. */
#define PAGE_WIDTH 2550
#define PAGE_HEIGHT 3300
#define UNITS_PER_INCH 300
/* Colour: pixel class 2 with 8 bits a channel (24 bits a pixel). */
#define PIXEL_CLASS_COLOR 2
#define COLOR_DEPTH 8
#define COLOR_BITS_PER_PIXEL 24
#define DEFAULT_DPI 150
#define BLOCK_SIZE (1024 * 1024)
/* Empty blocks in a row that do not end the page: then the device is stuck
 * (the library's own file operations give up after as many). */
#define MAX_EMPTY_BLOCKS 16

/* The settings of one colour page at dpi; the rest stays 0, the device's
 * defaults. The pixel type's halves depend on the interface version: class
 * and depth are 16-bit halves for version 1, bytes for version 2. */
static _SCANPARAM_1 ColorPageSettings(int32_t interfaceMajor, int32_t dpi)
{
    _SCANPARAM_1 settings = {0};
    int16_t lowLda = 0, highLda = 0;
    const int shift = interfaceMajor == 1 ? 16 : 8;

    SD_GetLDARange(&lowLda, &highLda);
    settings.sLDA = (int16_t)((lowLda + highLda) / 2); /* the middle: neutral */
    settings.lPixelType = (PIXEL_CLASS_COLOR << shift) | COLOR_DEPTH;
    settings.lXResolution = dpi;
    settings.lYResolution = dpi;
    return settings;
}

/* Sends the settings and the area and reads back the geometry the device
 * will deliver. 0 on success, with *bytesPerLine and *lines set. */
static int PreparePage(int32_t dpi, int32_t *bytesPerLine, int32_t *lines)
{
    int32_t major = 0, minor = 0;
    uint32_t error = 0;
    int32_t result = SD_GetTcpSocketIFVersion(&major, &minor);
    const TOLVEX_RECT page = {0, 0, PAGE_WIDTH, PAGE_HEIGHT};

    /* S_FALSE: the device has no minor version; the major one is read. */
    if (result != TOLVEX_S_OK && result != TOLVEX_S_FALSE) {
        fprintf(stderr, "scan_page: reading the interface version: %s\n",
                ExampleResultText(result));
        return 1;
    }
    if (major != 1 && major != 2) {
        fprintf(stderr, "scan_page: the device speaks interface version %d.%d, not 1 or 2\n",
                (int)major, (int)minor);
        return 1;
    }
    result = SD_SetScanParameters(ColorPageSettings(major, dpi), &error);
    if (result != TOLVEX_S_OK) {
        fprintf(stderr, "scan_page: sending the settings: %s (device error %u)\n",
                ExampleResultText(result), (unsigned)error);
        return 1;
    }
    /* The area in pixels at 300 dpi is the area in the device's unit. */
    result = SD_SetImageSize(page, UNITS_PER_INCH);
    if (result != TOLVEX_S_OK) {
        fprintf(stderr, "scan_page: selecting the area: %s\n", ExampleResultText(result));
        return 1;
    }
    result = major == 1 ? SD_UpdateAreaParameters() : SD_UpdateAreaParameters2();
    if (result != TOLVEX_S_OK) {
        fprintf(stderr, "scan_page: reading the page geometry: %s\n", ExampleResultText(result));
        return 1;
    }
    *bytesPerLine = SD_GetBytesPerLine();
    *lines = SD_GetLinesPerScan();
    /* A device's numbers are checked before they size anything. */
    if (SD_GetPixelsPerLine() <= 0 || *lines <= 0 ||
        *bytesPerLine != (SD_GetPixelsPerLine() * COLOR_BITS_PER_PIXEL + 7) / 8) {
        fprintf(stderr, "scan_page: the device announced %d pixels in %d bytes a line, %d lines\n",
                (int)SD_GetPixelsPerLine(), (int)*bytesPerLine, (int)*lines);
        return 1;
    }
    return 0;
}

/* Moves the started page into file, pageBytes at most. 0 when the device
 * reported the end of the data. */
static int TransferPage(FILE *file, uint8_t *block, long long pageBytes, long long *received)
{
    int32_t last = 0;
    int emptyBlocks = 0;

    *received = 0;
    while (last == 0) {
        uint32_t count = 0;
        uint32_t error = 0;
        const int32_t result = SD_ReadDataBlock(block, BLOCK_SIZE, &count, &last, &error);
        if (result != TOLVEX_S_OK) {
            /* S_FALSE: the device ended the page with an error
             * (TOLVEX_ERR_SCAN_REFUSED). */
            fprintf(stderr, "scan_page: reading the page: %s (device error %u)\n",
                    ExampleResultText(result), (unsigned)error);
            return 1;
        }
        if (count == 0) {
            /* The end of the data, or an error on the device's stack that
             * asks to read again (error then holds it). */
            if (last == 0 && ++emptyBlocks >= MAX_EMPTY_BLOCKS) {
                fprintf(stderr,
                        "scan_page: %d empty blocks without the end of the page "
                        "(device error %u)\n",
                        MAX_EMPTY_BLOCKS, (unsigned)error);
                return 1;
            }
            continue;
        }
        emptyBlocks = 0;
        if (*received + count > pageBytes) {
            fprintf(stderr, "scan_page: the device sent more than the %lld bytes it announced\n",
                    pageBytes);
            return 1;
        }
        if (fwrite(block, 1, count, file) != count) {
            fprintf(stderr, "scan_page: writing the file failed\n");
            return 1;
        }
        *received += count;
    }
    return 0;
}

/* Scans one page into path. 0 on success. */
static int ScanPage(const char *path, int32_t dpi)
{
    int32_t bytesPerLine = 0, lines = 0;
    int32_t value = 0;
    uint32_t error = 0;
    long long received = 0;
    uint8_t *block;
    FILE *file;
    int failed;
    int32_t result;

    if (PreparePage(dpi, &bytesPerLine, &lines) != 0)
        return 1;
    block = malloc(BLOCK_SIZE);
    if (block == NULL) {
        fprintf(stderr, "scan_page: no memory for the transfer buffer\n");
        return 1;
    }
    /* The file first: a file that cannot be made must not leave a page
     * running at the device. */
    file = fopen(path, "wb");
    if (file == NULL) {
        perror(path);
        free(block);
        return 1;
    }
    /* An error left on the device's stack by an earlier refusal would hold
     * up the end of the page (docs/boxes.md). S_FALSE: nothing to clear. */
    result = SD_ClearErrors();
    if (result != TOLVEX_S_OK && result != TOLVEX_S_FALSE) {
        fprintf(stderr, "scan_page: clearing the device's errors: %s\n", ExampleResultText(result));
        failed = 1;
    } else if ((result = SD_StartScan(1, &value, &error)) != TOLVEX_S_OK) {
        fprintf(stderr, "scan_page: starting the page: %s (device error %u)\n",
                ExampleResultText(result), (unsigned)error);
        failed = 1;
    } else {
        failed = TransferPage(file, block, (long long)bytesPerLine * lines, &received);
        if (failed) {
            /* Tell the device to stop sending; its answer changes nothing here. */
            if (SD_AbortTransfer(&error) != TOLVEX_S_OK)
                fprintf(stderr, "scan_page: the device did not confirm the abort\n");
        }
    }
    free(block);
    if (fclose(file) != 0 && !failed) {
        fprintf(stderr, "scan_page: writing the file failed\n");
        failed = 1;
    }
    if (failed) {
        if (remove(path) != 0)
            perror(path);
        return 1;
    }
    if (received < (long long)bytesPerLine * lines)
        fprintf(stderr, "scan_page: warning: the page ended after %lld of %lld bytes\n", received,
                (long long)bytesPerLine * lines);
    printf("%s: %d x %d pixels, %d bits per pixel, %d dpi, %lld bytes\n", path,
           (int)SD_GetPixelsPerLine(), (int)lines, COLOR_BITS_PER_PIXEL, (int)dpi, received);
    return 0;
}

int main(int argc, char **argv)
{
    uint32_t connectError = 0;
    int32_t dpi = DEFAULT_DPI;
    int failed;
    int32_t closed;

    if (argc < 4 || argc > 5) {
        fprintf(stderr, "usage: TOLVEX_PASSWORD=... scan_page HOST USER FILE [DPI]\n");
        return 2;
    }
    if (argc == 5) {
        char *end = NULL;
        const long value = strtol(argv[4], &end, 10);
        if (end == argv[4] || *end != '\0' || value < 1 || value > 32767) {
            fprintf(stderr, "scan_page: DPI must be a number from 1 to 32767, not \"%s\"\n",
                    argv[4]);
            return 2;
        }
        dpi = (int32_t)value;
    }

    SD_SetUsingSSL(0);
    if (SD_ConnectDevice(argv[1], argv[2], ExamplePassword("TOLVEX_PASSWORD"), NULL, NULL,
                         &connectError) != 1) {
        fprintf(stderr, "scan_page: connect to %s: %s\n", argv[1],
                ExampleConnectFailureText(connectError));
        return 1;
    }
    failed = ScanPage(argv[3], dpi);
    closed = SD_DisconnectDevice();
    if (closed != WL_OK) {
        fprintf(stderr, "scan_page: disconnecting: %s\n", ExampleResultText(closed));
        failed = 1;
    }
    return failed ? 1 : 0;
}
