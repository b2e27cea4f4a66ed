/* list_documents: connects to a device and lists the boxes on its disk, or
 * the documents stored in one box.
 *
 *   TOLVEX_PASSWORD=secret list_documents HOST USER          the boxes
 *   TOLVEX_PASSWORD=secret [TOLVEX_BOX_PASSWORD=1234] \
 *       list_documents HOST USER BOX                         the box's documents
 *
 * The sequence is the header's: SD_ConnectDevice, SD_GetBoxInfo2 for the
 * boxes, or SD_SetBoxNumber2 (the box and its password) and
 * SD_GetDocumentInformation2 for the documents, each block released with the
 * platform's call, SD_DisconnectDevice. The records' fields beyond the box
 * number and type are the device's own; this program reads them in the
 * layout of docs/boxes.md. Exit status: 0 done, 1 the device refused or
 * failed, 2 a wrong command line. */
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "Tolvex.h"
#include "example_support.h"
#include "wirelink.h"

/* The box description (HDDTWAINBOXINFOEX) as docs/boxes.md lays it out. */
#define BOX_NAME_OFFSET 4
#define BOX_NAME_ROOM 64
#define BOX_LOCKED_OFFSET 68
#define BOX_DOCUMENTS_OFFSET 69
/* The document information record, 64 bytes each; upload kind
 * TOLVEX_UPLOAD_DOCUMENT_INFO_COUNTED answers it with a count. */
#define DOCUMENT_RECORD_SIZE 64
#define DOCUMENT_PAGES_OFFSET 4
#define DOCUMENT_NAME_OFFSET 12
#define DOCUMENT_NAME_ROOM 52

static uint32_t Field32(const uint8_t *at)
{
    return (uint32_t)at[0] | (uint32_t)at[1] << 8 | (uint32_t)at[2] << 16 | (uint32_t)at[3] << 24;
}

static unsigned Field16(const uint8_t *at)
{
    return (unsigned)at[0] | (unsigned)at[1] << 8;
}

/* Prints the device's text at at, up to its zero or room bytes, between
 * quotes. A name from a device is untrusted: anything but printable ASCII
 * is shown as '?', so that no control sequence reaches the terminal. */
static void PrintName(const uint8_t *at, size_t room)
{
    size_t i;
    putchar('"');
    for (i = 0; i < room && at[i] != 0; ++i)
        putchar(at[i] >= ' ' && at[i] <= '~' ? at[i] : '?');
    putchar('"');
}

/* "1 document", "2 documents". */
static const char *Plural(size_t count)
{
    return count == 1 ? "" : "s";
}

static void ReportRefusal(const char *step, int32_t result, uint32_t error)
{
    if (result == TOLVEX_S_FALSE)
        fprintf(stderr, "list_documents: %s: the device refused it (device error %u)\n", step,
                (unsigned)error);
    else
        fprintf(stderr, "list_documents: %s: %s\n", step, ExampleResultText(result));
}

static int ListBoxes(void)
{
    void *block = NULL;
    int32_t size = 0, count = 0;
    uint32_t error = 0;
    const int32_t result = SD_GetBoxInfo2(&block, &size, &count, &error);
    size_t boxes, i;

    if (result != TOLVEX_S_OK) {
        ReportRefusal("reading the boxes", result, error);
        return 1;
    }
    /* Only whole descriptions within the block: the count is the device's. */
    boxes = size > 0 ? (size_t)size / sizeof(HDDTWAINBOXINFOEX) : 0;
    for (i = 0; i < boxes; ++i) {
        const uint8_t *box = (const uint8_t *)block + i * sizeof(HDDTWAINBOXINFOEX);
        printf("box %u: type %u, ", (unsigned)Field32(box),
               (unsigned)box[offsetof(HDDTWAINBOXINFOEX, byBoxType)]);
        PrintName(box + BOX_NAME_OFFSET, BOX_NAME_ROOM);
        printf(", %u document%s%s\n", Field16(box + BOX_DOCUMENTS_OFFSET),
               Plural(Field16(box + BOX_DOCUMENTS_OFFSET)),
               box[BOX_LOCKED_OFFSET] == 1 ? ", password" : "");
    }
    printf("%u box%s\n", (unsigned)boxes, boxes == 1 ? "" : "es");
    ExampleReleaseBlock(block);
    return 0;
}

static int ListDocuments(int32_t box)
{
    const char *password = ExamplePassword("TOLVEX_BOX_PASSWORD");
    void *block = NULL;
    int32_t size = 0, count = 0;
    uint32_t error = 0;
    int32_t result;
    size_t documents, i;

    /* No password (empty) selects the box without a credential. */
    result = SD_SetBoxNumber2(box, &error, password, (int32_t)strlen(password));
    if (result != TOLVEX_S_OK) {
        ReportRefusal("selecting the box", result, error);
        if (result == TOLVEX_S_FALSE && error == TOLVEX_ERR_BOX_PASSWORD && password[0] == '\0')
            fprintf(stderr, "list_documents: a protected box needs TOLVEX_BOX_PASSWORD\n");
        return 1;
    }
    result = SD_GetDocumentInformation2(TOLVEX_UPLOAD_DOCUMENT_INFO_COUNTED, &block, &size, &count,
                                        &error);
    if (result != TOLVEX_S_OK) {
        ReportRefusal("reading the documents", result, error);
        return 1;
    }
    documents = size > 0 ? (size_t)size / DOCUMENT_RECORD_SIZE : 0;
    for (i = 0; i < documents; ++i) {
        const uint8_t *document = (const uint8_t *)block + i * DOCUMENT_RECORD_SIZE;
        printf("document %d: %u page%s, ", (int)(int32_t)Field32(document),
               Field16(document + DOCUMENT_PAGES_OFFSET),
               Plural(Field16(document + DOCUMENT_PAGES_OFFSET)));
        PrintName(document + DOCUMENT_NAME_OFFSET, DOCUMENT_NAME_ROOM);
        putchar('\n');
    }
    printf("%u document%s in box %d\n", (unsigned)documents, Plural(documents), (int)box);
    ExampleReleaseBlock(block);
    return 0;
}

int main(int argc, char **argv)
{
    uint32_t connectError = 0;
    long box = -1;
    int failed;
    int32_t closed;

    if (argc < 3 || argc > 4) {
        fprintf(stderr, "usage: TOLVEX_PASSWORD=... list_documents HOST USER [BOX]\n");
        return 2;
    }
    if (argc == 4) {
        char *end = NULL;
        box = strtol(argv[3], &end, 10);
        if (end == argv[3] || *end != '\0' || box < 0 || box > 0x7fffffffL) {
            fprintf(stderr, "list_documents: BOX must be a box number, not \"%s\"\n", argv[3]);
            return 2;
        }
    }

    SD_SetUsingSSL(0);
    if (SD_ConnectDevice(argv[1], argv[2], ExamplePassword("TOLVEX_PASSWORD"), NULL, NULL,
                         &connectError) != 1) {
        fprintf(stderr, "list_documents: connect to %s: %s\n", argv[1],
                ExampleConnectFailureText(connectError));
        return 1;
    }
    failed = box < 0 ? ListBoxes() : ListDocuments((int32_t)box);
    closed = SD_DisconnectDevice();
    if (closed != WL_OK) {
        fprintf(stderr, "list_documents: disconnecting: %s\n", ExampleResultText(closed));
        failed = 1;
    }
    return failed;
}
