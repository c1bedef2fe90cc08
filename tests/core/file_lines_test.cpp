/*
 * Tests the line reading of the file layer. SplitLine cuts one UTF-16LE line off a byte block and
 * reports the bytes it used. FolderOf keeps the text before the last backslash. A fixture writes a
 * real temporary file through OpenFile and WriteText and reads it back with ReadLine. LF ends a
 * line, a CR just before it is dropped, a leading byte-order mark in either order is skipped, and
 * an odd trailing byte is never used.
 */
#include "runtime/file_access.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace kalmo {
namespace {

// The UTF-16LE bytes of units, optionally followed by one odd byte.
std::vector<std::byte> Bytes(std::u16string_view units, std::vector<std::byte> tail = {}) {
    std::vector<std::byte> bytes(units.size() * 2);
    // memcpy needs a valid pointer even for zero bytes, and an empty view may hold none.
    if (!units.empty()) std::memcpy(bytes.data(), units.data(), bytes.size());
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    return bytes;
}

// consumed counts bytes, including the line end and any skipped marks; ended tells whether an LF
// was found.
struct SplitCase {
    const char* name;
    std::vector<std::byte> block;
    std::u16string line;
    size_t consumed;
    bool ended;
};

TEST(SplitLine, LineEndsMarksAndConsumedBytes) {
    // In the first case the four units a, b, CR, LF make 8 consumed bytes while the line keeps
    // only ab. A block with no LF is returned whole as unended, and units are compared whole, so
    // 010A is no LF.
    const SplitCase cases[] = {
        {"CR LF ends the line", Bytes(u"ab\r\ncd\r\n"), u"ab", 8, true},
        {"lone LF ends the line", Bytes(u"a\nb"), u"a", 4, true},
        {"only CR LF", Bytes(u"\r\n"), u"", 4, true},
        {"lone CR stays in the line", Bytes(u"a\rb\r\n"), u"a\rb", 10, true},
        {"no LF: the whole block", Bytes(u"abc"), u"abc", 6, false},
        {"CR at the block's end stays", Bytes(u"a\r"), u"a\r", 4, false},
        {"empty block", Bytes(u""), u"", 0, false},
        {"odd last byte is not consumed", Bytes(u"ab", {std::byte{0x0A}}), u"ab", 4, false},
        {"a unit with LF as low byte is no LF", Bytes(u"a\u010Ab\n"), u"a\u010Ab", 8, true},
        {"mark FF FE dropped and consumed", Bytes(u"\uFEFFab\r\ncd"), u"ab", 10, true},
        {"reversed mark dropped", Bytes(u"\uFFFEab\n"), u"ab", 8, true},
        {"only a mark", Bytes(u"\uFEFF"), u"", 2, false},
        {"mark not first stays", Bytes(u"a\uFEFFb\n"), u"a\uFEFFb", 8, true},
        // Every copy of a leading mark is dropped, and each one is counted as consumed.
        {"repeated mark counted where it stands", Bytes(u"\uFEFFa\uFEFFb\r\nc"), u"ab", 12, true},
        {"repeated mark, no LF", Bytes(u"\uFEFFa\uFEFF"), u"a", 6, false},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.name);
        const LineSplit split = SplitLine(c.block);
        EXPECT_EQ(split.line, c.line);
        EXPECT_EQ(split.consumed, c.consumed);
        EXPECT_EQ(split.ended, c.ended);
    }
}

TEST(FolderOf, TextBeforeTheLastBackslash) {
    const struct {
        std::u16string path;
        std::u16string folder;
    } cases[] = {
        {u"D:\\dir\\prog.exe", u"D:\\dir"},
        {u"prog.exe", u""},
        {u"\\prog.exe", u""},
        {u"", u""},
        {u"a\\", u"a"},
        {u"D:\\a\\b\\", u"D:\\a\\b"},
        {u"\\\\server\\share\\prog.exe", u"\\\\server\\share"},
        {u"D:/dir/prog.exe", u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path.begin(), c.path.end()));
        DynamicString path;
        path.Assign(c.path);
        DynamicString result;
        result.Assign(u"earlier text");
        // FolderOf overwrites the earlier result, returns that same object, and treats forward
        // slashes as ordinary text.
        EXPECT_EQ(&FolderOf(path, result), &result);
        EXPECT_EQ(result.text(), c.folder);
    }
}

// The platform layer of this build (POSIX natively, Win32 under Wine) on a real file.
class PlatformFile : public ::testing::Test {
protected:
    void SetUp() override {
        // A steady-clock tick in the name keeps runs from meeting each other's file.
        const auto tick = std::chrono::steady_clock::now().time_since_epoch().count();
        path_ = std::filesystem::temp_directory_path() / ("kalmo-lines-" + std::to_string(tick) + ".txt");
        name_ = path_.u16string();
    }
    void TearDown() override { std::filesystem::remove(path_); }

    std::filesystem::path path_;
    std::u16string name_;
};

TEST_F(PlatformFile, WritesThenReadsLinesBack) {
    // With the last argument false, opening a missing file fails and creates nothing.
    EXPECT_FALSE(OpenFile(name_, FileAccess::Write, FileShare::Read, false).IsOpen());
    EXPECT_FALSE(std::filesystem::exists(path_));

    const std::u16string longLine(3000, u'x');
    {
        File file = OpenFile(name_, FileAccess::Write, FileShare::Read, true);
        ASSERT_TRUE(file.IsOpen());
        // Marks written inside the first line are dropped on reading, just as SplitLine drops
        // them.
        ASSERT_TRUE(WriteText(&file, u"\uFEFFa\uFEFFb\r\n"));
        ASSERT_TRUE(WriteText(&file, longLine + u"\r\n"));
        ASSERT_TRUE(WriteText(&file, u"\nlast"));
        ASSERT_TRUE(WriteBytes(&file, std::vector<std::byte>{std::byte{0x21}}));
        EXPECT_TRUE(file.Close());
        // A second Close reports failure, since nothing is open any more.
        EXPECT_FALSE(file.Close());
    }
    File file = OpenFile(name_, FileAccess::Read, FileShare::Read, false);
    ASSERT_TRUE(file.IsOpen());
    std::u16string line;
    const std::u16string expected[] = {u"ab", longLine, u"", u"last"};
    // The 3000-unit line comes back whole, the lone LF gives an empty line, and the last line
    // needs no line end.
    for (const std::u16string& want : expected) {
        ASSERT_EQ(ReadLine(file, line), ReadLineResult::LineRead);
        EXPECT_EQ(line, want);
    }
    // The odd byte after the last line is no code unit.
    EXPECT_EQ(ReadLine(file, line), ReadLineResult::EndOfFile);
    EXPECT_TRUE(line.empty());
    // End of file is reported again on a further call.
    EXPECT_EQ(ReadLine(file, line), ReadLineResult::EndOfFile);
}

TEST_F(PlatformFile, EmptyFileCutsEverythingAndMovedFileCloses) {
    std::ofstream(path_, std::ios::binary) << std::string(5000, 'q');
    File file = OpenFile(name_, FileAccess::Write, FileShare::Read, true);
    ASSERT_TRUE(file.IsOpen());
    File moved;
    moved = std::move(file);
    EXPECT_FALSE(file.IsOpen());
    // EmptyFile cuts the 5000 bytes away, so the one unit written after it leaves a two-byte file.
    // Assigning an empty File closes the moved handle, after which writes fail.
    ASSERT_TRUE(EmptyFile(moved));
    ASSERT_TRUE(WriteText(&moved, u"z"));
    moved = File{};
    EXPECT_FALSE(moved.IsOpen());
    EXPECT_EQ(std::filesystem::file_size(path_), 2u);
    EXPECT_FALSE(WriteText(&moved, u"z"));
    EXPECT_FALSE(WriteBytes(nullptr, Bytes(u"z")));
}

}  // namespace
}  // namespace kalmo
