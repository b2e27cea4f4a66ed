// Where the page spool is not built (Windows), neither are the image
// formats: the tool refuses them before anything is connected.
#include "image_pages.h"

std::unique_ptr<ImagePages> CreateImagePages(const ImagePagesSettings &, std::string *problem)
{
    *problem = "this build of the tool writes bmp and raw only";
    return nullptr;
}
