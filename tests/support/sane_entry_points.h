// The SANE backend's entry points under the names the front-end library looks
// up, for the tests that call them directly as a front end does, and the
// login the tests' front end gives when the backend asks.
#ifndef QUARTO_TEST_SANE_ENTRY_POINTS_H
#define QUARTO_TEST_SANE_ENTRY_POINTS_H

#include <sane/sane.h>

#include <cstdio>

#include "test_credentials.h"

extern "C" {
SANE_Status sane_quarto_init(SANE_Int *version_code, SANE_Auth_Callback authorize);
void sane_quarto_exit(void);
SANE_Status sane_quarto_open(SANE_String_Const name, SANE_Handle *handle);
void sane_quarto_close(SANE_Handle handle);
const SANE_Option_Descriptor *sane_quarto_get_option_descriptor(SANE_Handle handle,
                                                                SANE_Int option);
SANE_Status sane_quarto_control_option(SANE_Handle handle, SANE_Int option, SANE_Action action,
                                       void *value, SANE_Int *info);
SANE_Status sane_quarto_start(SANE_Handle handle);
SANE_Status sane_quarto_read(SANE_Handle handle, SANE_Byte *data, SANE_Int max_length,
                             SANE_Int *length);
void sane_quarto_cancel(SANE_Handle handle);
}

// The authorisation callback for sane_quarto_init: the demo user, who has
// every right on the tests' devices.
inline void DemoSaneLogin(SANE_String_Const, SANE_Char *username, SANE_Char *password)
{
    std::snprintf(username, SANE_MAX_USERNAME_LEN, "%s", kDemoUser);
    std::snprintf(password, SANE_MAX_PASSWORD_LEN, "%s", kDemoPassword);
}

#endif
