// A page to its file: the bitmap and raw forms or the page writer.
#include "page_output.h"

bool PageOutput::Create(const std::string &path, bool overwrite, ScanFormat format,
                        const PageGeometry &geometry, std::string *problem)
{
    // Chosen first, because every later call goes to images_ or file_ by this flag.
    imagePage_ = IsImageFormat(format);
    if (!imagePage_)
        return file_.Create(path, overwrite, format == ScanFormat::Bmp, geometry, problem);
    if (images_ == nullptr) {
        *problem = "\"" + path + "\": " + imagesMissing_;
        // Back to the file side, since path(), Remove() and the rest would otherwise dereference
        // the null images_.
        imagePage_ = false;
        return false;
    }
    // overwrite is not passed on: PageScan gives the force option to CreateImagePages instead.
    return images_->BeginPage(path, geometry, problem);
}

bool PageOutput::Append(const uint8_t *data, size_t count, std::string *problem)
{
    return image() ? images_->Append(data, count, problem) : file_.Append(data, count, problem);
}

bool PageOutput::Close(std::string *problem)
{
    return image() ? images_->EndPage(problem) : file_.Close(problem);
}

void PageOutput::Remove()
{
    if (image())
        images_->DropPage();
    else
        file_.Remove();
}
