// The box commands' options.
#include "box_command.h"

#include "scan_command_line.h"
#include "terminal.h"

// CLI11 keeps pointers to the fields and fills them when it parses, so options must outlive the
// parsing of command.
void AddBoxSelectionOptions(CLI::App *command, BoxOptions *options, bool document)
{
    // The range is that of a non-negative int32_t, because SelectBox narrows the 64-bit value to
    // that type for the library.
    command->add_option("--box", options->box, "the box's number")
        ->required()
        ->check(CLI::Range(int64_t{0}, int64_t{2147483647}))
        ->option_text("N");
    command->add_flag("--box-password", options->askPassword,
                      "ask for the box password without echo (TOLVEX_BOX_PASSWORD, when set, "
                      "gives it instead)");
    // The whole int32_t range is allowed, negative IDs included, so the cast in RunDelete loses
    // nothing. The lower bound is written as a subtraction because 2147483648 does not fit a
    // 32-bit int.
    if (document)
        command->add_option("--document", options->document, "the document's ID")
            ->required()
            ->check(CLI::Range(int64_t{-2147483647 - 1}, int64_t{2147483647}))
            ->option_text("ID");
}

void AddFetchOptions(CLI::App *command, BoxOptions *options)
{
    command
        ->add_option("--pages", options->pages,
                     "a page (3) or a range of pages (2-5); default every page")
        ->option_text("PAGES");
    command
        ->add_option("-o,--output", options->output,
                     "the file, - for standard output; %d stands for the page number (default "
                     "fetch-%d.bmp, or the format's extension; fetch.tif and fetch.pdf hold "
                     "every page; standard output when it is a pipe)")
        ->option_text("FILE");
    // The transformer turns a listed name in either case into its ScanFormat and rejects other
    // names while parsing.
    command
        ->add_option(
            "--format", options->format,
            "png, tiff, jpeg, pdf, pnm, bmp or raw (default: from -o's extension, else bmp; pnm "
            "to standard output)")
        ->transform(CLI::CheckedTransformer(ScanFormatNames(), CLI::ignore_case))
        ->option_text(kFormatChoices);
    // The range leaves out 0, so a quality of 0 can only mean that the option was not given; the
    // same holds for --resolution.
    command->add_option("--quality", options->quality, "JPEG quality, 1 to 100 (default 90)")
        ->check(CLI::Range(1, 100))
        ->option_text("1-100");
    command
        ->add_option("--resolution", options->resolution,
                     "dots per inch, both ways (default the document's own)")
        ->check(CLI::Range(1, 32767))
        ->option_text("DPI");
    command->add_flag("--force", options->force, "replace files that exist");
    // The default follows the terminal and is set before parsing; set afterwards it would
    // overwrite what the progress flags chose.
    options->progress = StandardErrorIsTerminal();
    options->standardOutputIsPipe = StandardOutputIsPipe();
    AddProgressFlags(command, &options->progress);
}
