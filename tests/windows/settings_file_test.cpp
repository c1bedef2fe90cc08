/*
 * Checks the connection settings file against real files: its byte layout, save and load round
 * trips, the password line's protected, damaged and scrambled forms, length limits, short and
 * unusual files, and the temporary file used on save. SettingsFile gives every test a fresh
 * temporary folder and the config.ini path inside it. ReadRaw and WriteUnits bypass the code under
 * test to inspect or forge the file, Lines splits its code units at CR LF, and FolderEntries lists
 * what remains beside it. Filled supplies values no test saves, so a field a load left alone keeps
 * a recognisable value. The last two tests use the real config.ini beside the test program.
 */
#include "runtime/file_access.h"
#include "runtime/platform.h"
#include "tracker/connection_settings.h"
#include "tracker/data_protection.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace kalmo {
namespace {

// Two bytes per code unit in the machine's order, no mark and no terminator, matching how the
// password's clear bytes are compared.
std::vector<std::byte> Utf16Bytes(std::u16string_view units) {
    std::vector<std::byte> bytes(units.size() * 2);
    std::memcpy(bytes.data(), units.data(), bytes.size());
    return bytes;
}

// A fresh folder under the user's temporary folder holding config.ini; removed with everything in it.
class SettingsFile : public ::testing::Test {
protected:
    void SetUp() override {
        wchar_t temp[MAX_PATH + 1];
        const DWORD length = GetTempPathW(MAX_PATH + 1, temp);
        ASSERT_GT(length, 0u);
        folder_ = std::wstring(temp, length) + L"kalmo-settings-" + std::to_wstring(GetCurrentProcessId()) +
                  L"-" + std::to_wstring(GetTickCount64());
        ASSERT_TRUE(CreateDirectoryW(folder_.c_str(), nullptr));
        const std::wstring file = folder_ + L"\\config.ini";
        // Copies wchar_t units into char16_t one at a time; both are UTF-16 on Windows.
        path_.assign(file.begin(), file.end());
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::vector<char> ReadRaw() const {
        std::ifstream in(std::filesystem::path(path_), std::ios::binary);
        return std::vector<char>(std::istreambuf_iterator<char>(in), {});
    }
    void WriteUnits(std::u16string_view units) const {
        std::ofstream out(std::filesystem::path(path_), std::ios::binary);
        // Writes the units with no mark, two bytes each; the stream truncates any earlier content.
        out.write(reinterpret_cast<const char*>(units.data()),
                  static_cast<std::streamsize>(units.size() * 2));
    }
    // The file's code units cut into lines at CR LF; the text after the last CR LF comes last.
    std::vector<std::u16string> Lines() const {
        const std::vector<char> raw = ReadRaw();
        // Halving drops an odd trailing byte.
        std::u16string units(raw.size() / 2, u'\0');
        std::memcpy(units.data(), raw.data(), units.size() * 2);
        std::vector<std::u16string> lines;
        size_t start = 0;
        for (size_t end; (end = units.find(u"\r\n", start)) != std::u16string::npos; start = end + 2) {
            lines.push_back(units.substr(start, end - start));
        }
        // The text after the last CR LF is always pushed, so a file ending in CR LF yields a final
        // empty entry: three written lines come back as four entries, the last one empty.
        lines.push_back(units.substr(start));
        return lines;
    }
    std::vector<std::filesystem::path> FolderEntries() const {
        std::vector<std::filesystem::path> entries;
        for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
            // Keeps only names, so a test can compare with {config.ini} and see that nothing else,
            // such as a temporary file, is left over.
            entries.push_back(entry.path().filename());
        }
        return entries;
    }

    std::wstring folder_;
    std::u16string path_;
};

// None of these values is saved by any test, so a field still holding one was not overwritten by
// the load.
ConnectionSettings Filled() {
    return {u"old-host", u"1", u"old-password"};
}

std::u16string Repeat(char16_t unit, size_t count) {
    return std::u16string(count, unit);
}

TEST_F(SettingsFile, ByteLayoutIsThreeUtf16Lines) {
    ASSERT_TRUE(SaveConnectionSettingsTo(path_, u"ab", u"80", u"pw"));
    const std::vector<char> raw = ReadRaw();
    // For host ab and port 80 the file starts 61 00 62 00 0D 00 0A 00 38 00 30 00 0D 00 0A 00:
    // each unit as two little-endian bytes, no byte-order mark, CR LF after each line.
    const std::vector<char> start = {0x61, 0, 0x62, 0, 0x0D, 0, 0x0A, 0, 0x38, 0, 0x30, 0, 0x0D, 0, 0x0A, 0};
    // Greater, not equal: the password line must follow the first two.
    ASSERT_GT(raw.size(), start.size());
    EXPECT_TRUE(std::equal(start.begin(), start.end(), raw.begin()));

    const std::vector<std::u16string> lines = Lines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[3], u"");
    const std::u16string& third = lines[2];
    EXPECT_TRUE(std::all_of(third.begin(), third.end(), [](char16_t c) {
        return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F');
    })) << "upper-case hexadecimal digits only";
    const auto protectedBytes = DecodeHexLine(third);
    ASSERT_TRUE(protectedBytes.has_value());
    // Decoding the hex and unprotecting gives back the password's UTF-16 bytes, so the third line
    // is the protected bytes written as hex.
    EXPECT_EQ(UnprotectBytes(*protectedBytes), Utf16Bytes(u"pw"));
}

TEST_F(SettingsFile, SaveThenLoadGivesTheValuesBack) {
    // Cases cover an empty password, non-ASCII text with a surrogate pair and quote characters,
    // host and password exactly at the 50-unit limit, and an empty host and port.
    const struct {
        std::u16string host, port, password;
    } cases[] = {
        {u"srv", u"80", u""},
        {u"tracker.example", u"8080", u"p\u00E4\u00DF \u20AC\U0001F511`'\""},
        {Repeat(u'h', 50), u"65535", Repeat(u'p', 50)},
        {u"", u"", u"x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.host.begin(), c.host.end()));
        ASSERT_TRUE(SaveConnectionSettingsTo(path_, c.host, c.port, c.password));
        // Starting each round from Filled means a field the load did not overwrite shows the old
        // value, not the previous case's.
        ConnectionSettings settings = Filled();
        ASSERT_TRUE(LoadConnectionSettingsFrom(path_, settings));
        EXPECT_EQ(settings.host, c.host);
        EXPECT_EQ(settings.port, c.port);
        EXPECT_EQ(settings.password, c.password);
    }
}

TEST_F(SettingsFile, ProtectionRoundTripsEvenEmptyInput) {
    const auto clear = Utf16Bytes(u"secret \u00E9");
    const auto protectedBytes = ProtectBytes(clear);
    ASSERT_TRUE(protectedBytes.has_value());
    EXPECT_NE(*protectedBytes, clear);
    EXPECT_EQ(UnprotectBytes(*protectedBytes), clear);

    // Protecting nothing still gives a non-empty result, which unprotects back to nothing.
    const auto protectedEmpty = ProtectBytes({});
    ASSERT_TRUE(protectedEmpty.has_value());
    EXPECT_FALSE(protectedEmpty->empty());
    EXPECT_EQ(UnprotectBytes(*protectedEmpty), std::vector<std::byte>{});

    // Bytes that were never protected give none rather than the input back.
    EXPECT_EQ(UnprotectBytes(clear), std::nullopt);
}

TEST_F(SettingsFile, DamagedProtectedLineIsReadAsScrambled) {
    ASSERT_TRUE(SaveConnectionSettingsTo(path_, u"srv", u"80", u"secret"));
    std::vector<std::u16string> lines = Lines();
    ASSERT_EQ(lines.size(), 4u);
    // Switching the last hex digit between 0 and 1 keeps the line valid hex while changing the
    // protected data, so unprotecting it must fail.
    char16_t& digit = lines[2].back();
    digit = digit == u'0' ? u'1' : u'0';
    // Rewrites the file from the first three lines; the fourth, empty entry stood for the final CR
    // LF, added back here.
    WriteUnits(lines[0] + u"\r\n" + lines[1] + u"\r\n" + lines[2] + u"\r\n");

    ConnectionSettings settings = Filled();
    ASSERT_TRUE(LoadConnectionSettingsFrom(path_, settings));
    EXPECT_EQ(settings.host, u"srv");
    // A line that no longer unprotects is read as the scrambled form, cut to the 50-unit password
    // limit, and the host is still loaded.
    EXPECT_EQ(settings.password, UnscrambleLine(lines[2]).substr(0, 50));
    EXPECT_EQ(DecodePasswordLine(lines[2]), UnscrambleLine(lines[2]));
}

TEST_F(SettingsFile, ScrambledLineLoadsAndTheNextSaveProtectsIt) {
    // The scrambled form is the same XOR both ways.
    const std::u16string scrambled = UnscrambleLine(u"secret");
    WriteUnits(u"srv\r\n80\r\n" + scrambled + u"\r\n");
    ConnectionSettings settings = Filled();
    ASSERT_TRUE(LoadConnectionSettingsFrom(path_, settings));
    // The scrambled form is accepted on load.
    EXPECT_EQ(settings.password, u"secret");

    ASSERT_TRUE(SaveConnectionSettingsTo(path_, settings.host, settings.port, settings.password));
    const std::vector<std::u16string> lines = Lines();
    ASSERT_EQ(lines.size(), 4u);
    // The scrambled form is not kept on save: the new third line is protected hex that unprotects
    // to the password's bytes.
    EXPECT_NE(lines[2], scrambled);
    const auto protectedBytes = DecodeHexLine(lines[2]);
    ASSERT_TRUE(protectedBytes.has_value());
    EXPECT_EQ(UnprotectBytes(*protectedBytes), Utf16Bytes(u"secret"));
}

TEST_F(SettingsFile, LongValuesAreCutToTheirLimits) {
    // A 60-unit host and password and a 6-digit port: the load keeps the first 50, 5 and 50 units,
    // the values of kHostLimit, kPortLimit and kPasswordLimit.
    WriteUnits(Repeat(u'h', 60) + u"\r\n123456\r\n" + UnscrambleLine(Repeat(u'p', 60)) + u"\r\n");
    ConnectionSettings settings;
    ASSERT_TRUE(LoadConnectionSettingsFrom(path_, settings));
    EXPECT_EQ(settings.host, Repeat(u'h', 50));
    EXPECT_EQ(settings.port, u"12345");
    EXPECT_EQ(settings.password, Repeat(u'p', 50));
}

TEST_F(SettingsFile, LinesTheFileLacksKeepTheirValues) {
    // One line and no line end: only the host is replaced.
    WriteUnits(u"srv");
    ConnectionSettings settings = Filled();
    ASSERT_TRUE(LoadConnectionSettingsFrom(path_, settings));
    EXPECT_EQ(settings.host, u"srv");
    EXPECT_EQ(settings.port, u"1");
    EXPECT_EQ(settings.password, u"old-password");

    // An empty file still loads successfully and changes nothing.
    WriteUnits(u"");
    settings = Filled();
    ASSERT_TRUE(LoadConnectionSettingsFrom(path_, settings));
    EXPECT_EQ(settings.host, u"old-host");
}

TEST_F(SettingsFile, MarkAndLoneLineFeedsAreAccepted) {
    const std::u16string scrambled = UnscrambleLine(u"pw");
    // Accepted variants: a leading mark with no line end after the last line, lone LF throughout,
    // and mixed line ends with an extra fourth line that is ignored.
    for (const std::u16string& content :
         {u"\uFEFFsrv\r\n81\r\n" + scrambled, u"srv\n81\n" + scrambled + u"\n",
          u"\uFEFFsrv\n81\r\n" + scrambled + u"\r\nfourth\r\n"}) {
        WriteUnits(content);
        ConnectionSettings settings = Filled();
        ASSERT_TRUE(LoadConnectionSettingsFrom(path_, settings));
        EXPECT_EQ(settings.host, u"srv");
        EXPECT_EQ(settings.port, u"81");
        EXPECT_EQ(settings.password, u"pw");
    }
}

TEST_F(SettingsFile, MissingFileLoadsNothing) {
    ConnectionSettings settings = Filled();
    // A missing file gives false and leaves every field as it was.
    EXPECT_FALSE(LoadConnectionSettingsFrom(path_, settings));
    EXPECT_EQ(settings.host, u"old-host");
    EXPECT_EQ(settings.port, u"1");
    EXPECT_EQ(settings.password, u"old-password");
}

TEST_F(SettingsFile, SavingOverFiveLongLinesLeavesThree) {
    std::u16string longer;
    // Five lines of 900 units plus CR LF make 4510 units, 9020 bytes, far more than the new
    // content, so old lines would remain if the save only overwrote from the start.
    for (int i = 0; i < 5; ++i) longer += Repeat(static_cast<char16_t>(u'a' + i), 900) + u"\r\n";
    WriteUnits(longer);
    ASSERT_TRUE(SaveConnectionSettingsTo(path_, u"srv", u"80", u""));
    const std::vector<std::u16string> lines = Lines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], u"srv");
    EXPECT_EQ(lines[1], u"80");
    EXPECT_EQ(lines[3], u"");
    // Only config.ini is left after a successful save.
    EXPECT_EQ(FolderEntries(), std::vector<std::filesystem::path>{L"config.ini"});
}

// A failed save leaves the previous file byte for byte and no temporary file beside it. A reader holding
// the file open makes the replace fail (a read-only target does not: Wine replaces it all the same).
TEST_F(SettingsFile, FailedReplaceKeepsThePreviousFile) {
    ASSERT_TRUE(SaveConnectionSettingsTo(path_, u"good", u"80", u"pw"));
    const std::vector<char> before = ReadRaw();
    {
        File reader = OpenFile(path_, FileAccess::Read, FileShare::Read, false);
        ASSERT_TRUE(reader.IsOpen());
        // The save must report failure while the reader's handle, which shares reading only, is
        // open.
        EXPECT_FALSE(SaveConnectionSettingsTo(path_, u"bad", u"81", u"other"));
    }
    EXPECT_EQ(ReadRaw(), before);
    EXPECT_EQ(FolderEntries(), std::vector<std::filesystem::path>{L"config.ini"});
}

TEST_F(SettingsFile, TemporaryNameTakenKeepsThePreviousFile) {
    ASSERT_TRUE(SaveConnectionSettingsTo(path_, u"good", u"80", u"pw"));
    const std::vector<char> before = ReadRaw();
    // A directory named config.ini.tmp takes the temporary file's name, so the save fails,
    // config.ini keeps its bytes and the directory stays.
    ASSERT_TRUE(CreateDirectoryW((folder_ + L"\\config.ini.tmp").c_str(), nullptr));

    EXPECT_FALSE(SaveConnectionSettingsTo(path_, u"bad", u"81", u"other"));
    EXPECT_EQ(ReadRaw(), before);
    EXPECT_TRUE(std::filesystem::is_directory(folder_ + L"\\config.ini.tmp"));
}

TEST_F(SettingsFile, StaleTemporaryFileIsOverwritten) {
    const std::wstring temporary = folder_ + L"\\config.ini.tmp";
    // A 4000-byte file left at the temporary name must neither make the save fail nor survive
    // beside config.ini afterwards.
    std::ofstream(std::filesystem::path(temporary), std::ios::binary) << std::string(4000, 'j');
    ASSERT_TRUE(SaveConnectionSettingsTo(path_, u"srv", u"80", u"pw"));
    ConnectionSettings settings;
    ASSERT_TRUE(LoadConnectionSettingsFrom(path_, settings));
    EXPECT_EQ(settings.password, u"pw");
    EXPECT_EQ(Lines().size(), 4u);
    EXPECT_EQ(FolderEntries(), std::vector<std::filesystem::path>{L"config.ini"});
}

TEST(SettingsFilePath, ConfigIniBesideTheProgram) {
    wchar_t program[MAX_PATH];
    // length counts the characters copied without the null, so it bounds the ProgramPath
    // comparison.
    const DWORD length = GetModuleFileNameW(nullptr, program, MAX_PATH);
    ASSERT_GT(length, 0u);
    const std::filesystem::path expected = std::filesystem::path(program).parent_path() / L"config.ini";
    const auto path = SettingsFilePath();
    ASSERT_TRUE(path.has_value());
    EXPECT_EQ(*path, expected.u16string());
    EXPECT_TRUE(path->ends_with(u"\\config.ini"));
    EXPECT_EQ(ProgramPath(), std::u16string(program, program + length));
}

TEST(SettingsFilePath, SaveAndLoadUseTheFileBesideTheProgram) {
    const auto path = SettingsFilePath();
    ASSERT_TRUE(path.has_value());
    const std::filesystem::path file(*path);
    // Removes any earlier config.ini so the load must read what this save wrote.
    std::filesystem::remove(file);

    ASSERT_TRUE(SaveConnectionSettings(u"srv", u"80", u"pw"));
    ConnectionSettings settings;
    const bool loaded = LoadConnectionSettings(settings);
    // Removed again before the assertions, so a failing check does not leave the file beside the
    // program.
    std::filesystem::remove(file);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(settings.host, u"srv");
    EXPECT_EQ(settings.port, u"80");
    EXPECT_EQ(settings.password, u"pw");
}

}  // namespace
}  // namespace kalmo
