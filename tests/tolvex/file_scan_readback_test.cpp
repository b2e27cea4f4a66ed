// Bitmap files of the device's test pattern, read back by a reader of their
// own (bmp_reader.py, Python's standard library only), which checks every
// header field, palette entry, pixel and padding byte.
#include <cstdlib>

#include "scan_file_fixture.h"

namespace {

using scripted_transport::Script;

class BitmapReadbackTest : public ScanTest {};

struct ReadbackCase {
    int32_t bits, width, height;
};

const ReadbackCase kReadbackCases[] = {
    {1, 70, 40},    // checks of 16 pixels, rows of 9 bytes
    {8, 300, 21},   // gray values that wrap at 256
    {24, 290, 13},  // colours that wrap, rows of 870 bytes
};

TEST_F(BitmapReadbackTest, AnIndependentReaderSeesTheTestPattern)
{
#if defined(QUARTO_PYTHON) && defined(QUARTO_BMP_READER)
    for (const ReadbackCase &c : kReadbackCases) {
        SCOPED_TRACE(c.bits);
        scripted_transport::Reset();
        SetGeometry(c.bits, c.width, c.height);
        Script(Blocks(DevicePage(c.bits, c.width, c.height), 1000));
        Script(PageEnd());
        const std::string path = dir_.file("pattern" + std::to_string(c.bits) + ".bmp");
        ASSERT_EQ(SD_ScanToFile(path.c_str(), 0, 1, nullptr, nullptr), S_OK);
        const std::string command = std::string("\"") + QUARTO_PYTHON + "\" \"" +
                                    QUARTO_BMP_READER + "\" \"" + path + "\" " +
                                    std::to_string(c.bits) + " " + std::to_string(c.width) + " " +
                                    std::to_string(c.height);
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
    }
#else
    GTEST_SKIP() << "no Python to run the reader on this host";
#endif
}

// A version 2 device's settings record no bits per pixel: both file
// operations take them from the geometry, and the reader accepts the file.
TEST_F(BitmapReadbackTest, WithoutRecordedBitsTheGeometryGivesThem)
{
#if defined(QUARTO_PYTHON) && defined(QUARTO_BMP_READER)
    for (const ReadbackCase &c : kReadbackCases) {
        for (const bool dataToFile : {false, true}) {
            SCOPED_TRACE(std::to_string(c.bits) +
                         (dataToFile ? " SD_GetScanDataToFile" : " SD_ScanToFile"));
            scripted_transport::Reset();
            SetGeometry(c.bits, c.width, c.height);
            m_BitsPerPixel = 0;
            Script(Blocks(DevicePage(c.bits, c.width, c.height), 1000));
            Script(PageEnd());
            const std::string path = dir_.file("v2-" + std::to_string(c.bits) + ".bmp");
            if (dataToFile) {
                ASSERT_EQ(SD_GetScanDataToFile(path.c_str(), nullptr), S_OK);
                EXPECT_EQ(SD_GetBytesTotal(), c.width * c.height * c.bits / 8);
            } else {
                ASSERT_EQ(SD_ScanToFile(path.c_str(), 0, 1, nullptr, nullptr), S_OK);
            }
            EXPECT_EQ(SD_GetBitsPerPixel(), 0);  // the getter hands out what was recorded
            const std::string command = std::string("\"") + QUARTO_PYTHON + "\" \"" +
                                        QUARTO_BMP_READER + "\" \"" + path + "\" " +
                                        std::to_string(c.bits) + " " + std::to_string(c.width) +
                                        " " + std::to_string(c.height);
            EXPECT_EQ(std::system(command.c_str()), 0) << command;
        }
    }
#else
    GTEST_SKIP() << "no Python to run the reader on this host";
#endif
}

}  // namespace
