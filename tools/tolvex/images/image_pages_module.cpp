// The entry of the tool's image module.
#include "image_pages_module.h"

extern "C" ImagePages *tolvex_module_image_pages(const ImagePagesSettings *settings)
{
    return CreateSpooledImagePages(*settings).release();
}
