// The box commands: tolvex boxes, documents, fetch, delete and jobs. Each
// connects, selects what it works on, prints to standard output and
// disconnects; failures go to standard error as one line, with the device's
// error number and its meaning where known (docs/boxes.md). They return the
// tool's exit code (exit_codes.h).
#ifndef TOLVEX_CLI_BOX_COMMAND_H
#define TOLVEX_CLI_BOX_COMMAND_H

#include <CLI/CLI.hpp>

#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

#include "Tolvex.h"
#include "device_session.h"
#include "exit_codes.h"
#include "scan_options.h"

// What the box commands take on the command line. The box password is never
// among them: it comes from TOLVEX_BOX_PASSWORD or, with --box-password, a
// prompt without echo.
struct BoxOptions {
    int64_t box = 0;
    bool askPassword = false;  // --box-password
    int64_t document = 0;
    std::string pages;   // "A-B" or "A"; empty: every page
    std::string output;  // empty: "fetch-%d." and the format's extension; "fetch.tif", "fetch.pdf"
    ScanFormat format = ScanFormat::FromName;
    int quality = 0;     // JPEG quality; 0: not given
    int resolution = 0;  // 0: the document's own
    bool force = false;
    bool progress = false;
    bool standardOutputIsPipe = false;  // as ScanOptions'
    bool yes = false;                   // delete without asking
};

// --box and --box-password; with document also --document.
void AddBoxSelectionOptions(CLI::App *command, BoxOptions *options, bool document);
// fetch's own options: --pages, -o, --format, --resolution, --force,
// --progress.
void AddFetchOptions(CLI::App *command, BoxOptions *options);

// tolvex boxes: one line per box: its number, type and name.
int RunBoxes(const ConnectOptions &connect);
// tolvex documents --box N: the box's documents: ID and pages.
int RunDocuments(const ConnectOptions &connect, const BoxOptions &options);
// tolvex fetch --box N --document D: the stored pages to files, with the
// file rules, progress and Ctrl-C of tolvex scan.
int RunFetch(const ConnectOptions &connect, const BoxOptions &options);
// tolvex delete --box N --document D: asks on a terminal first (--yes does
// not); off a terminal it needs --yes.
int RunDelete(const ConnectOptions &connect, const BoxOptions &options);
// tolvex jobs: the count of the device's active jobs, and the ID and page of
// the first.
int RunJobs(const ConnectOptions &connect);

// ---- Shared by the box commands ----

// The box password: TOLVEX_BOX_PASSWORD when set, else with ask a prompt
// without echo, else none (empty). False when the prompt read nothing.
bool GatherBoxPassword(const BoxOptions &options, std::string *password);
// Selects the box with the password (SD_SetBoxNumber2). kExitSuccess, or the
// failure line and its exit code.
int SelectBox(const BoxOptions &options, const std::string &password);

// Connects, selects the box with its password and runs work; disconnects.
template <typename Work>
int WithBox(const ConnectOptions &connect, const BoxOptions &options, Work work)
{
    std::string password;
    if (!GatherBoxPassword(options, &password)) {
        std::cerr << "tolvex: no box password could be read: set TOLVEX_BOX_PASSWORD or run "
                     "on a terminal\n";
        return kExitUsage;
    }
    const int connected = ConnectDevice(connect);
    if (connected != kExitSuccess)
        return connected;
    int result = SelectBox(options, password);
    if (result == kExitSuccess)
        result = work();
    SD_DisconnectDevice();
    return result;
}
// One document of the selected box, from its information record
// (docs/boxes.md): its ID, its page count (-1 where the record is too short
// to hold one), its size and its name (empty where the record holds none).
struct DocumentRecord {
    int32_t id = 0;
    int pages = -1;
    int width = 0;     // 1/300 inch; 0 where the record holds none
    int height = 0;    // 1/300 inch
    std::string name;  // the device's bytes (TerminalText for a terminal)
};
// The selected box's documents (SD_GetDocumentInformation2): the whole
// records within the block the library handed over. The library's result;
// *error the device's error number.
int32_t ReadDocumentRecords(std::vector<DocumentRecord> *records, uint32_t *error);
// The failure line of a box or document step, as ReportStepFailure, with the
// meaning of the disk's error numbers.
int ReportBoxStepFailure(const std::string &step, int32_t result, uint32_t deviceError);
// The meaning of a device error number of the box and document commands, or
// null.
const char *BoxErrorMeaning(uint32_t error);

#endif
