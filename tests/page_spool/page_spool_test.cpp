// The page spool: rows that arrive bottom row first, in pieces that cut
// rows, come out top row first and turned round for every pixel kind; pages
// that overflow or end short; reads in pieces of any size.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "page_spool.h"
#include "scratch_dir.h"

namespace {

// A page of lines rows of bytesPerLine bytes whose byte i of row r (from
// the top) is r * 16 + i.
std::vector<uint8_t> TopDownPage(uint32_t bytesPerLine, uint32_t lines)
{
    std::vector<uint8_t> page;
    for (uint32_t row = 0; row < lines; ++row)
        for (uint32_t i = 0; i < bytesPerLine; ++i)
            page.push_back(static_cast<uint8_t>(row * 16 + i));
    return page;
}

// The same page as the device sends it: bottom row first.
std::vector<uint8_t> BottomUp(const std::vector<uint8_t> &page, uint32_t bytesPerLine)
{
    std::vector<uint8_t> sent;
    for (size_t row = page.size() / bytesPerLine; row-- > 0;)
        sent.insert(sent.end(), page.begin() + row * bytesPerLine,
                    page.begin() + (row + 1) * bytesPerLine);
    return sent;
}

std::vector<uint8_t> Turned(SpoolPixels pixels, std::vector<uint8_t> page)
{
    for (size_t i = 0; i < page.size(); ++i) {
        if (pixels == SpoolPixels::Lineart1BlackIsOne)
            page[i] = static_cast<uint8_t>(~page[i]);
    }
    if (pixels == SpoolPixels::Color24)
        for (size_t i = 0; i + 2 < page.size(); i += 3)
            std::swap(page[i], page[i + 2]);
    return page;
}

struct SpoolCase {
    const char *name;
    SpoolPixels pixels;
    uint32_t bytesPerLine;
    uint32_t lines;
    size_t appendPiece;  // bytes per Append
    size_t readPiece;    // capacity per Read
};

const SpoolCase kCases[] = {
    {"colour, rows cut across appends", SpoolPixels::Color24, 9, 5, 4, 1000},
    {"colour, reads cut rows", SpoolPixels::Color24, 12, 7, 1000, 5},
    {"gray, one byte at a time", SpoolPixels::Gray8, 3, 4, 1, 1},
    {"lineart, black is one", SpoolPixels::Lineart1BlackIsOne, 2, 6, 3, 7},
    {"lineart, as the device has it", SpoolPixels::Lineart1WhiteIsOne, 2, 6, 5, 2},
    {"one row", SpoolPixels::Color24, 6, 1, 6, 6},
};

TEST(PageSpoolTest, ServesThePageTopRowFirstTurnedRound)
{
    for (const SpoolCase &c : kCases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> page = TopDownPage(c.bytesPerLine, c.lines);
        const std::vector<uint8_t> sent = BottomUp(page, c.bytesPerLine);
        PageSpool spool;
        std::string problem;
        ASSERT_TRUE(spool.Begin(c.pixels, c.bytesPerLine, c.lines, "", &problem)) << problem;
        for (size_t at = 0; at < sent.size(); at += c.appendPiece) {
            const size_t size = std::min(c.appendPiece, sent.size() - at);
            ASSERT_TRUE(spool.Append(sent.data() + at, size, &problem)) << problem;
        }
        ASSERT_TRUE(spool.complete());
        std::vector<uint8_t> served;
        std::vector<uint8_t> piece(c.readPiece);
        for (;;) {
            size_t got = 0;
            ASSERT_TRUE(spool.Read(piece.data(), piece.size(), &got, &problem)) << problem;
            if (got == 0)
                break;
            served.insert(served.end(), piece.begin(), piece.begin() + got);
        }
        EXPECT_EQ(served, Turned(c.pixels, page));
    }
}

TEST(PageSpoolTest, RefusesMoreThanThePageAndReadsOnlyAWholePage)
{
    PageSpool spool;
    std::string problem;
    ASSERT_TRUE(spool.Begin(SpoolPixels::Gray8, 4, 2, "", &problem));
    const uint8_t bytes[9] = {};
    EXPECT_FALSE(spool.Append(bytes, 9, &problem));
    EXPECT_NE(problem.find("more data than the page"), std::string::npos) << problem;
    EXPECT_EQ(spool.received(), 0u);  // nothing of a refused piece is kept
    ASSERT_TRUE(spool.Append(bytes, 5, &problem));
    size_t got = 1;
    uint8_t out[8];
    EXPECT_FALSE(spool.Read(out, sizeof out, &got, &problem));  // 3 bytes short
    EXPECT_EQ(got, 0u);
    ASSERT_TRUE(spool.Append(bytes, 3, &problem));
    EXPECT_TRUE(spool.Read(out, sizeof out, &got, &problem));
    EXPECT_EQ(got, 8u);
}

TEST(PageSpoolTest, RefusesAnEmptyPageAndAFolderThatIsNotThere)
{
    PageSpool spool;
    std::string problem;
    EXPECT_FALSE(spool.Begin(SpoolPixels::Gray8, 0, 5, "", &problem));
    EXPECT_FALSE(spool.Begin(SpoolPixels::Gray8, 5, 0, "", &problem));
    EXPECT_FALSE(spool.Begin(SpoolPixels::Gray8, 5, 5, "/nonexistent-folder", &problem));
    EXPECT_NE(problem.find("/nonexistent-folder"), std::string::npos) << problem;
}

}  // namespace

// A page that ends early (cancel, a device that stops) keeps the rows that
// came: the bottom of the page, the last whole row that arrived on top.
TEST(PageSpoolTest, APageCutShortServesTheRowsThatArrivedTopRowFirst)
{
    constexpr uint32_t kLine = 3;
    const std::vector<uint8_t> page = TopDownPage(kLine, 6);
    const std::vector<uint8_t> sent = BottomUp(page, kLine);
    PageSpool spool;
    std::string problem;
    ASSERT_TRUE(spool.Begin(SpoolPixels::Gray8, kLine, 6, "", &problem)) << problem;
    ASSERT_TRUE(spool.Append(sent.data(), 2 * kLine + 2, &problem));  // two rows and a piece

    EXPECT_EQ(spool.EndAtArrivedRows(), 2u);
    ASSERT_TRUE(spool.complete());
    std::vector<uint8_t> served(16);
    size_t got = 0;
    ASSERT_TRUE(spool.Read(served.data(), served.size(), &got, &problem)) << problem;
    served.resize(got);
    EXPECT_EQ(served, std::vector<uint8_t>(page.begin() + 4 * kLine, page.end()));

    PageSpool nothing;
    ASSERT_TRUE(nothing.Begin(SpoolPixels::Gray8, kLine, 6, "", &problem));
    ASSERT_TRUE(nothing.Append(sent.data(), 2, &problem));
    EXPECT_EQ(nothing.EndAtArrivedRows(), 0u);
}

// The spool's files belong to the spool alone: while pages are spooled,
// nothing in the folder opens for anyone else (on POSIX the file has no name
// from the start; on Windows it is shared with nobody), several spools in
// one folder keep their own pages, and once they are discarded the folder is
// empty again.
TEST(PageSpoolTest, ItsFilesOpenToNobodyElseAndGoWithTheSpool)
{
    ScratchDir dir;
    constexpr uint32_t kLine = 4;
    constexpr int kSpools = 5;
    PageSpool spools[kSpools];
    std::string problem;
    for (int i = 0; i < kSpools; ++i) {
        ASSERT_TRUE(spools[i].Begin(SpoolPixels::Gray8, kLine, 1, dir.path(), &problem)) << problem;
        const std::vector<uint8_t> row(kLine, static_cast<uint8_t>(i));
        ASSERT_TRUE(spools[i].Append(row.data(), row.size(), &problem)) << problem;
    }
    for (const auto &entry : std::filesystem::directory_iterator(dir.path())) {
        std::FILE *file = std::fopen(entry.path().string().c_str(), "rb");
        EXPECT_EQ(file, nullptr) << entry.path().string() << " opens";
        if (file != nullptr)
            std::fclose(file);
    }
    for (int i = 0; i < kSpools; ++i) {
        uint8_t out[kLine] = {};
        size_t got = 0;
        ASSERT_TRUE(spools[i].Read(out, sizeof out, &got, &problem)) << problem;
        EXPECT_EQ(std::vector<uint8_t>(out, out + got),
                  std::vector<uint8_t>(kLine, static_cast<uint8_t>(i)));
        spools[i].Discard();
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}
