// Where the image formats are a module of the tool (Linux): the first page
// of an image format loads it, so that no other use of the tool loads the
// encoders' libraries.
#include "image_pages.h"
#include "images/image_pages_module.h"
#include "tool_module.h"

std::unique_ptr<ImagePages> CreateImagePages(const ImagePagesSettings &settings,
                                             std::string *problem)
{
    void *entry = ToolModuleSymbol(kImagePagesModule, kImagePagesModuleEntry, problem);
    if (entry == nullptr)
        return nullptr;
    return std::unique_ptr<ImagePages>(reinterpret_cast<ImagePagesModuleEntry>(entry)(&settings));
}
