// The tool's modules: on Linux the parts of the tool that load large
// libraries (discovery through Ravel and GUPnP, the image encoders with
// PoDoFo) are shared modules of their own, loaded only by the command or the
// format that needs them, so that every other command starts without those
// libraries (docs/cli.md). On Windows the same parts are linked in.
#ifndef TOLVEX_CLI_TOOL_MODULE_H
#define TOLVEX_CLI_TOOL_MODULE_H

#include <string>

// A module's entry point, the one name it exports.
#define TOLVEX_CLI_MODULE_ENTRY __attribute__((visibility("default")))

// The address of symbol in the tool's module file (for example
// "tolvex-images.so"), loaded on the first call and kept loaded. The module
// is looked for next to the program (the build tree), then in the folder the
// installation puts it in relative to the program; never on a search path
// or in the current folder. Null with *problem (one sentence) when the
// module is not there, cannot be loaded or lacks the symbol.
void *ToolModuleSymbol(const char *module, const char *symbol, std::string *problem);

#endif
