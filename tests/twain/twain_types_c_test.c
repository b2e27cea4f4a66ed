/* The TWAIN declarations compile as plain C, with the same layout. */
#include "twain_types.h"

size_t TwainIdentitySizeInC(void);
size_t TwainImageMemXferMemoryOffsetInC(void);

size_t TwainIdentitySizeInC(void)
{
    return sizeof(TW_IDENTITY);
}

size_t TwainImageMemXferMemoryOffsetInC(void)
{
    return offsetof(TW_IMAGEMEMXFER, Memory);
}
