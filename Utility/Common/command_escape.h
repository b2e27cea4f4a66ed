// ESC (27): the byte that opens every command, inquiry and reply of the
// device protocol. The one definition for the library, the transport's wire
// trace and the device simulator.
#ifndef QUARTO_COMMON_COMMAND_ESCAPE_H
#define QUARTO_COMMON_COMMAND_ESCAPE_H

constexpr char ESC = 27;

#endif
