/* What both examples share: the words for a result, the password from the
 * environment and the release of a block that the library handed out. */
#ifndef QUARTO_EXAMPLE_SUPPORT_H
#define QUARTO_EXAMPLE_SUPPORT_H

#include <stdint.h>

/* A short text for a result of the library or the transport it passes
 * through: "S_OK", "refused by the device", "transport error -5 (time-out)". The
 * text lives in a static buffer until the next call. */
const char *ExampleResultText(int32_t result);

/* What SD_ConnectDevice's error value (its last argument) says after a
 * failed connect. Static text, or a static buffer as above. */
const char *ExampleConnectFailureText(uint32_t error);

/* The value of the environment variable name, or "" when it is not set.
 * Passwords come from the environment, never from the command line, where
 * every user of the machine can read them. */
const char *ExamplePassword(const char *name);

/* Releases a block that SD_GetBoxInfo2 or SD_GetDocumentInformation2 handed
 * out, with the call the header names for the platform: GlobalFree on
 * Windows (release_block_windows.c), free elsewhere (release_block_posix.c).
 * Null is ignored. */
void ExampleReleaseBlock(void *block);

#endif
