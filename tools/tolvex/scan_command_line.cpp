// tolvex scan's options, named as scanner users know them from other
// scanning tools: --resolution, --mode, -l -t -x -y in millimetres, --batch.
#include "scan_command_line.h"

#include <cctype>
#include <map>
#include <string>

#include "terminal.h"

// Binds each option of the scan command to a field of *options, which must therefore outlive the
// parse. The checks here judge one value at a time; rules that join several options are left to
// CompleteScanOptions, and limits known only to the device to the scan itself. Fields that stay
// untouched keep their defaults, several of which (-1, 0, an empty string) mean "not given", so
// the ranges here shut those values out. The progress default is set first, and the two flags of
// AddProgressFlags override it during the parse.
void AddScanOptions(CLI::App *command, ScanOptions *options)
{
    const std::map<std::string, ScanMode> modes = {
        {"color", ScanMode::Color}, {"gray", ScanMode::Gray}, {"lineart", ScanMode::Lineart}};
    // The other spellings become the listed ones first, so that the listed
    // words alone are the choices (the help, the completions).
    const auto otherSpellings = [](const std::string &value) {
        // The lower-case copy serves the comparison only: "GREY" becomes "gray", while "Color" is
        // returned as typed and left to the case-blind lookup in modes.
        std::string lower;
        for (char c : value)
            lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return lower == "colour" ? std::string("color")
               : lower == "grey" ? std::string("gray")
                                 : value;
    };
    const std::map<std::string, ScanSource> sources = {{"flatbed", ScanSource::Flatbed},
                                                       {"adf", ScanSource::Adf},
                                                       {"adf-duplex", ScanSource::AdfDuplex}};

    // The help shows each value as the words it takes (option_text), never
    // the parser's own notation of its checks.
    command
        ->add_option("--resolution", options->resolution,
                     "dots per inch, both ways (default " + std::to_string(options->resolution) +
                         ")")
        ->check(CLI::Range(1, 32767))
        ->option_text("DPI");
    // A value passes two steps: "Grey" first becomes "gray" through otherSpellings, then
    // ScanMode::Gray through the map. In the other order the map would refuse "Grey" before it
    // could be respelled.
    command
        ->add_option("--mode", options->mode,
                     "color (colour), gray (grey) or lineart (default color)")
        // The parser runs the last transform added first.
        ->transform(CLI::CheckedTransformer(modes, CLI::ignore_case))
        ->transform(otherSpellings)
        ->option_text("color|gray|lineart");
    // No check here, because the allowed depths depend on the mode, which may come later on the
    // command line. IsDepthOfMode decides once both are known.
    command
        ->add_option("--depth", options->depth,
                     "bits per sample: color 8, gray 8 (4 or 12 with --format raw), "
                     "lineart 1")
        ->option_text("N");
    // The lower bound of 0 keeps -1 free to mean "not given". The device's own range is known only
    // after the connect, so CheckAgainstDevice applies it then.
    command
        ->add_option("--density,--brightness", options->density,
                     "the device's density adjustment, within the range it reports (info shows "
                     "it, often 0 to 100; default the middle of it)")
        ->check(CLI::Range(0, 32767))
        ->option_text("N");
    command->add_option("--size", options->size, "the area as a paper size")
        ->check(CLI::IsMember({"a4", "letter", "legal"}, CLI::ignore_case))
        ->option_text("a4|letter|legal");
    // An explicit 0 is accepted and counts as given, unlike the default of -1; that matters when
    // --size is present too.
    command->add_option("-l", options->area.left, "left edge of the area, mm (default 0)")
        ->check(CLI::NonNegativeNumber)
        ->option_text("MM");
    command->add_option("-t", options->area.top, "top edge of the area, mm (default 0)")
        ->check(CLI::NonNegativeNumber)
        ->option_text("MM");
    // A positive value can still be too small: 0.04 mm rounds to 0 units, which
    // CompleteScanOptions refuses.
    command->add_option("-x", options->area.width, "width of the area, mm (default A4's)")
        ->check(CLI::PositiveNumber)
        ->option_text("MM");
    command->add_option("-y", options->area.height, "height of the area, mm (default A4's)")
        ->check(CLI::PositiveNumber)
        ->option_text("MM");
    command->add_option("--source", options->source, "flatbed, adf or adf-duplex (default flatbed)")
        ->transform(CLI::CheckedTransformer(sources, CLI::ignore_case))
        ->option_text("flatbed|adf|adf-duplex");
    // The map also takes "tif" and "jpg", which the help text leaves out.
    command
        ->add_option("--format", options->format,
                     "png, tiff, jpeg, pdf, pnm, bmp or raw (default: from -o's extension, "
                     "else bmp; pnm to standard output)")
        ->transform(CLI::CheckedTransformer(ScanFormatNames(), CLI::ignore_case))
        ->option_text(kFormatChoices);
    // 0 is outside the range, so a quality of 0 later proves that the option was not given.
    command->add_option("--quality", options->quality, "JPEG quality, 1 to 100 (default 90)")
        ->check(CLI::Range(1, 100))
        ->option_text("1-100");
    command
        ->add_option("-o,--output", options->output,
                     "the file, - for standard output; %d stands for the page number (default "
                     "scan-%d.bmp, or the format's extension; scan.tif and scan.pdf hold "
                     "every page; standard output when it is a pipe)")
        ->option_text("FILE");
    // The pointer is kept for the two options below: needs(batch) makes the parser refuse them
    // without --batch.
    CLI::Option *batch = command->add_flag(
        "--batch", options->batch, "scan until the feeder is empty and report the page count");
    // Even with both limits at their largest, batchStart + batchCount is 1999999998, which still
    // fits the int that ScanPages adds them in.
    command
        ->add_option("--batch-start", options->batchStart,
                     "the number of the batch's first page, for %d (default 1)")
        ->check(CLI::Range(0, 999999999))
        ->option_text("N")
        ->needs(batch);
    // 0 is refused here because the field's default of 0 stands for "no limit".
    command
        ->add_option("--batch-count", options->batchCount,
                     "scan at most N pages (default: until the feeder is empty)")
        ->check(CLI::Range(1, 999999999))
        ->option_text("N")
        ->needs(batch);
    command->add_flag("--force", options->force, "replace files that exist");
    // These defaults must be set before the parse, since the progress callbacks write to the same
    // field while it runs.
    options->progress = StandardErrorIsTerminal();
    options->standardOutputIsPipe = StandardOutputIsPipe();
    AddProgressFlags(command, &options->progress);
}

// The callbacks hold the pointer, not the value, so *progress must still exist when the command
// line is parsed.
void AddProgressFlags(CLI::App *command, bool *progress)
{
    // Two flags of their own: the parser's negated form shows as "{false}".
    command->add_flag_callback(
        "--progress", [progress] { *progress = true; },
        "show the progress on standard error (default: on a terminal)");
    command->add_flag_callback(
        "--no-progress", [progress] { *progress = false; }, "show no progress");
}
