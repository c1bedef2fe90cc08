/*
 * Reads and writes the connection settings file in the program's folder as three lines: host, port
 * and password. The password is written protected by the platform's data protection and
 * hex-encoded. On reading, a line that does not decode and unprotect that way is taken as the
 * older scrambled form. Saving writes a temporary file first and moves it over the previous file
 * only when every line was written.
 */
#include "runtime/file_access.h"
#include "runtime/platform.h"
#include "tracker/connection_settings.h"
#include "tracker/data_protection.h"

#include <cstring>

namespace kalmo {
namespace {

std::span<const std::byte> BytesOf(WideView text) {
    return std::as_bytes(std::span<const char16_t>(text.data(), text.size()));
}

bool WriteLine(File& file, WideView text) {
    WideText line(text);
    line += u"\r\n";
    // Each line ends with CR LF.
    return WriteText(&file, line);
}

// Writes the three lines into a new file; false when any step fails.
bool WriteSettingsFile(WideView path, WideView host, WideView port, WideView protectedLine) {
    File file = OpenFile(path, FileAccess::Write, FileShare::Read, true);
    if (!file.IsOpen()) return false;
    // The file is emptied before writing so no lines from an earlier file remain; the && chain
    // stops at the first failed write.
    const bool written =
        EmptyFile(file) && WriteLine(file, host) && WriteLine(file, port) && WriteLine(file, protectedLine);
    // Close runs even after a failed write, and a failed close also makes the result false.
    return file.Close() && written;
}

}  // namespace

std::optional<WideText> SettingsFilePath() {
    const std::optional<WideText> program = ProgramPath();
    if (!program) return std::nullopt;
    DynamicString path;
    path.Assign(*program);
    DynamicString folder;
    // The file is config.ini in the folder of the program's own path.
    FolderOf(path, folder).Append(u"\\config.ini");
    return folder.Release();
}

bool LoadConnectionSettings(ConnectionSettings& settings) {
    const std::optional<WideText> path = SettingsFilePath();
    return path && LoadConnectionSettingsFrom(*path, settings);
}

bool LoadConnectionSettingsFrom(WideView path, ConnectionSettings& settings) {
    File file = OpenFile(path, FileAccess::Read, FileShare::Read, false);
    // A file that cannot be opened leaves the settings unchanged and returns false.
    if (!file.IsOpen()) return false;
    WideText line;
    // A missing line leaves its field as it was, and the result is still true.
    if (ReadLine(file, line) == ReadLineResult::LineRead) CopyText(&settings.host, line, kHostLimit + 1);
    if (ReadLine(file, line) == ReadLineResult::LineRead) CopyText(&settings.port, line, kPortLimit + 1);
    if (ReadLine(file, line) == ReadLineResult::LineRead) {
        CopyText(&settings.password, DecodePasswordLine(line), kPasswordLimit + 1);
    }
    return true;
}

WideText DecodePasswordLine(WideView line) {
    if (const auto protectedBytes = DecodeHexLine(line)) {
        if (const auto clear = UnprotectBytes(*protectedBytes)) {
            // The unprotected bytes are taken as UTF-16 units; halving drops an odd last byte, so
            // 9 bytes give 4 characters.
            WideText password(clear->size() / 2, u'\0');
            std::memcpy(password.data(), clear->data(), password.size() * 2);
            return password;
        }
    }
    return UnscrambleLine(line);
}

bool SaveConnectionSettings(WideView host, WideView port, WideView password) {
    const std::optional<WideText> path = SettingsFilePath();
    return path && SaveConnectionSettingsTo(*path, host, port, password);
}

bool SaveConnectionSettingsTo(WideView path, WideView host, WideView port, WideView password) {
    // A failure to protect returns false before any file is touched.
    const auto protectedBytes = ProtectBytes(BytesOf(password));
    if (!protectedBytes) return false;
    // The previous file is replaced only by a complete new one.
    WideText temporary(path);
    temporary += u".tmp";
    if (WriteSettingsFile(temporary, host, port, EncodeProtectedLine(*protectedBytes)) &&
        ReplaceFileAtomically(temporary, path)) {
        return true;
    }
    // After any failure the temporary file is removed, and the previous file is left as it was.
    DeleteFileByName(temporary);
    return false;
}

}  // namespace kalmo
