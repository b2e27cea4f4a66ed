/* The public headers as a C program sees them: tolvex_codes.h on its own and
 * through Tolvex.h, compiled as C with pedantic warnings. Its lists make a
 * name lookup as a caller would write one; the program fails when a name
 * does not find its number. */
#include "tolvex_codes.h"

#include <string.h>

#include "Tolvex.h"

_Static_assert(TOLVEX_E_FAIL == (int32_t)0x80004005u, "TOLVEX_E_FAIL is the HRESULT");
_Static_assert(TOLVEX_ERR_NOT_PASSED_ON == 10007, "a refusal not passed on is 10007");

struct code_name {
    const char *name;
    int64_t value;
};

#define CODE_NAME(name, value, meaning) {#name, (int64_t)(value)},
static const struct code_name codes[] = {
    TOLVEX_RESULT_MAP(CODE_NAME) TOLVEX_DEVICE_ERROR_MAP(CODE_NAME) TOLVEX_UPLOAD_MAP(CODE_NAME)};
#undef CODE_NAME

static int64_t value_named(const char *name)
{
    size_t i;
    for (i = 0; i < sizeof codes / sizeof codes[0]; ++i)
        if (strcmp(codes[i].name, name) == 0)
            return codes[i].value;
    return -1;
}

int main(void)
{
    const tolvex_device_error error = TOLVEX_ERR_STACK_UNREADABLE;
    const tolvex_upload_kind kind = TOLVEX_UPLOAD_DOCUMENT_INFO_COUNTED;
    return value_named("TOLVEX_S_FALSE") == 1 && value_named("TOLVEX_ERR_NO_BOX") == 11000 &&
                   value_named("TOLVEX_UPLOAD_SCAN_IMAGE_INFO") == 265 && error == 20001 &&
                   kind == 260
               ? 0
               : 1;
}
