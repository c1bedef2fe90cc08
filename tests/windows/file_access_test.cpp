/*
 * Checks the runtime file layer against real files on disk: reading lines with ReadLine, opening
 * with and without creation, share modes, emptying with EmptyFile, and writing through a missing
 * file. TempFolder gives every test an empty folder named from the temporary path, the process id
 * and the tick count, and removes the whole tree afterwards. Name turns a file name into the full
 * UTF-16 path the runtime takes. WriteRaw and ReadRaw put and get exact bytes through standard
 * streams, bypassing the code under test. Bytes lays out code units as their in-memory bytes, with
 * optional extra bytes after them.
 */
#include "runtime/file_access.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace kalmo {
namespace {

// A fresh folder under the user's temporary folder, removed with everything in it.
class TempFolder : public ::testing::Test {
protected:
    void SetUp() override {
        wchar_t temp[MAX_PATH + 1];
        // The returned length excludes the terminating null and the path ends in a backslash, so
        // the folder name is appended directly; zero means the call failed.
        const DWORD length = GetTempPathW(MAX_PATH + 1, temp);
        ASSERT_GT(length, 0u);
        // Process id plus milliseconds since boot keep concurrent runs and successive tests apart;
        // CreateDirectoryW fails on an existing name, which the assertion catches.
        folder_ = std::wstring(temp, length) + L"kalmo-files-" + std::to_wstring(GetCurrentProcessId()) +
                  L"-" + std::to_wstring(GetTickCount64());
        ASSERT_TRUE(CreateDirectoryW(folder_.c_str(), nullptr));
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::u16string Name(const wchar_t* file) const {
        const std::wstring full = folder_ + L"\\" + file;
        // Widens each wchar_t unit to char16_t one at a time; both are 16-bit UTF-16 units on
        // Windows, so the text is unchanged.
        return std::u16string(full.begin(), full.end());
    }
    static void WriteRaw(const std::u16string& name, const std::vector<std::byte>& bytes) {
        std::ofstream out(std::filesystem::path(name), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    static std::vector<char> ReadRaw(const std::u16string& name) {
        std::ifstream in(std::filesystem::path(name), std::ios::binary);
        // Reads every byte to the end of the stream; a file that cannot be opened gives an empty
        // vector, the same as an empty file.
        return std::vector<char>(std::istreambuf_iterator<char>(in), {});
    }

    std::wstring folder_;
};

std::vector<std::byte> Bytes(std::u16string_view units, std::vector<std::byte> tail = {}) {
    std::vector<std::byte> bytes(units.size() * 2);
    // Copies the units' memory as it is, so on a little-endian machine u"ab" becomes 61 00 62 00;
    // the raw tail then lets a case end a file on an odd byte.
    std::memcpy(bytes.data(), units.data(), bytes.size());
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    return bytes;
}

// Every line up to EndOfFile; stops early when a call gives anything else.
std::vector<std::u16string> AllLines(File& file, ReadLineResult& last) {
    std::vector<std::u16string> lines;
    std::u16string line;
    // The 100-line cap stops a ReadLine that never reports the end from looping forever; the last
    // call's result stays in last for the caller to check.
    while ((last = ReadLine(file, line)) == ReadLineResult::LineRead && lines.size() < 100) {
        lines.push_back(line);
    }
    return lines;
}

using FileAccessTest = TempFolder;

TEST_F(FileAccessTest, ReadsLinesOfRealFiles) {
    // ReadLine's rules, as these cases fix them: a leading U+FEFF is dropped, and so is every
    // U+FEFF later in the first line; CR LF and lone LF end a line, a lone CR stays as text; a
    // last line without a line end still counts; an empty file gives no lines; a trailing odd byte
    // is ignored.
    const struct {
        const char* name;
        std::vector<std::byte> content;
        std::vector<std::u16string> lines;
    } cases[] = {
        {"CR LF", Bytes(u"ab\r\ncd\r\n"), {u"ab", u"cd"}},
        {"byte-order mark", Bytes(u"\uFEFFab\r\ncd\r\n"), {u"ab", u"cd"}},
        {"lone LF", Bytes(u"a\nb"), {u"a", u"b"}},
        {"no final line end", Bytes(u"a\r\nb"), {u"a", u"b"}},
        {"empty file", {}, {}},
        {"only CR LF", Bytes(u"\r\n"), {u""}},
        {"lone CR stays in the line", Bytes(u"a\rb\r\n"), {u"a\rb"}},
        {"mark repeated inside the first line", Bytes(u"\uFEFFa\uFEFFb\r\ncd\r\n"), {u"ab", u"cd"}},
        {"odd last byte", Bytes(u"a\r\n", {std::byte{0x62}}), {u"a"}},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case writes to its own file name.
        const std::u16string name = Name((L"case" + std::to_wstring(index++) + L".txt").c_str());
        WriteRaw(name, c.content);
        File file = OpenFile(name, FileAccess::Read, FileShare::Read, false);
        ASSERT_TRUE(file.IsOpen());
        ReadLineResult last{};
        EXPECT_EQ(AllLines(file, last), c.lines);
        EXPECT_EQ(last, ReadLineResult::EndOfFile);
    }
}

TEST_F(FileAccessTest, LineLongerThanOneReadIsDeliveredWhole) {
    // 1022 and 1023 units put the CR LF across the edge of the first 2047-byte read.
    for (const size_t length : {1022u, 1023u, 1024u, 3000u, 10000u}) {
        SCOPED_TRACE(length);
        std::u16string longLine;
        // Cycling a to z means a dropped or repeated chunk changes the line's content, not just
        // its length.
        for (size_t i = 0; i < length; ++i) longLine += static_cast<char16_t>(u'a' + i % 26);
        // The name is reused every round; WriteRaw truncates the earlier content.
        const std::u16string name = Name(L"long.txt");
        // The mark takes bytes 0 and 1, so a 1022-unit line fills bytes 2 to 2045 and its CR bytes
        // 2046 and 2047: a 2047-byte first read ends halfway through the CR.
        WriteRaw(name, Bytes(u"\uFEFF" + longLine + u"\r\nnext\r\n"));
        File file = OpenFile(name, FileAccess::Read, FileShare::Read, false);
        ASSERT_TRUE(file.IsOpen());
        ReadLineResult last{};
        EXPECT_EQ(AllLines(file, last), (std::vector<std::u16string>{longLine, u"next"}));
        EXPECT_EQ(last, ReadLineResult::EndOfFile);
    }
}

TEST_F(FileAccessTest, OpenFileCreatesOnlyWithTheFlagAndKeepsAnExistingFile) {
    const std::u16string name = Name(L"open.txt");
    // Without the create flag, both reading and writing fail on a missing file, and neither
    // creates it.
    EXPECT_FALSE(OpenFile(name, FileAccess::Read, FileShare::Read, false).IsOpen());
    EXPECT_FALSE(OpenFile(name, FileAccess::Write, FileShare::Read, false).IsOpen());
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(name)));
    {
        // The inner scope ends the File's lifetime before the file is read back.
        File created = OpenFile(name, FileAccess::Write, FileShare::Read, true);
        EXPECT_TRUE(created.IsOpen());
    }
    EXPECT_TRUE(ReadRaw(name).empty());

    WriteRaw(name, Bytes(u"abcd"));
    {
        File existing = OpenFile(name, FileAccess::Write, FileShare::Read, true);
        ASSERT_TRUE(existing.IsOpen());
        ASSERT_TRUE(WriteText(&existing, u"XY"));
    }
    // With create set, an existing file is neither truncated nor appended to: writing starts at
    // offset 0, so XY overwrites the first two units and cd stays.
    const auto bytes = Bytes(u"XYcd");
    EXPECT_EQ(ReadRaw(name), std::vector<char>(reinterpret_cast<const char*>(bytes.data()),
                                               reinterpret_cast<const char*>(bytes.data()) + bytes.size()));
}

// Another program may read while the file is open (its own share mode must allow the writer).
TEST_F(FileAccessTest, ReadSharingLetsOthersReadButNotWrite) {
    const auto openForOthers = [](const std::u16string& name) {
        const std::wstring wide(name.begin(), name.end());
        // Asks for read access to an existing file only; the handle is closed at once, since only
        // whether the open succeeds matters.
        const HANDLE handle = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                          nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE) return false;
        CloseHandle(handle);
        return true;
    };
    const std::u16string shared = Name(L"shared.txt");
    File writer = OpenFile(shared, FileAccess::Write, FileShare::Read, true);
    ASSERT_TRUE(writer.IsOpen());
    EXPECT_TRUE(openForOthers(shared));
    // A second writer is refused because FileShare::Read lets others read but not write.
    EXPECT_FALSE(OpenFile(shared, FileAccess::Write, FileShare::Read, false).IsOpen());

    const std::u16string exclusive = Name(L"exclusive.txt");
    File alone = OpenFile(exclusive, FileAccess::Write, FileShare::None, true);
    ASSERT_TRUE(alone.IsOpen());
    // With FileShare::None even an open for reading by another handle fails.
    EXPECT_FALSE(openForOthers(exclusive));
}

TEST_F(FileAccessTest, EmptyFileThenTwoBytesLeavesTwoBytes) {
    const std::u16string name = Name(L"empty.txt");
    WriteRaw(name, std::vector<std::byte>(5000, std::byte{0x41}));
    File file = OpenFile(name, FileAccess::Write, FileShare::Read, true);
    ASSERT_TRUE(file.IsOpen());
    ASSERT_TRUE(WriteText(&file, u"zz"));
    // The two expected bytes require that EmptyFile drops both the 5000 old bytes and the zz just
    // written, and that the next write lands at offset 0, giving 2 bytes rather than 4 or 5002.
    ASSERT_TRUE(EmptyFile(file));
    ASSERT_TRUE(WriteBytes(&file, Bytes(u"z")));
    ASSERT_TRUE(file.Close());
    EXPECT_EQ(ReadRaw(name), (std::vector<char>{'z', '\0'}));
}

TEST_F(FileAccessTest, WritingWithoutAFileFails) {
    // A null File pointer and a File whose open failed are both refused, and the failed open with
    // create off leaves no file behind.
    EXPECT_FALSE(WriteBytes(nullptr, Bytes(u"z")));
    File none = OpenFile(Name(L"missing.txt"), FileAccess::Write, FileShare::Read, false);
    EXPECT_FALSE(WriteBytes(&none, Bytes(u"z")));
    EXPECT_FALSE(EmptyFile(none));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(Name(L"missing.txt"))));
}

}  // namespace
}  // namespace kalmo
