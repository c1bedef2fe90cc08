/*
 * Gives the Windows build its standard streams and password sources. WriteAll checks each standard
 * handle: a console gets UTF-16 through WriteConsoleW, while anything else gets the UTF-8 bytes
 * through WriteFile, both in bounded chunks until everything is written. The password comes from
 * the environment variable or from one line of input. That line is read as console units with echo
 * off, or byte by byte from a file or pipe. SettingsSaver hands sign-in SaveConnectionSettings.
 */
#include "cli/console.h"

#include <windows.h>

#include <string>

namespace kalmo::cli {

namespace {

bool IsConsole(HANDLE handle) {
    DWORD mode;
    // GetConsoleMode succeeds only for a console handle, which is how consoles are told apart from
    // files and pipes.
    return GetConsoleMode(handle, &mode) != 0;
}

// A console takes UTF-16 (WriteFile would read the bytes in the console's code page); a file or
// a pipe gets the UTF-8 bytes themselves.
bool WriteAll(DWORD which, std::string_view utf8) {
    const HANDLE handle = GetStdHandle(which);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return false;
    if (IsConsole(handle)) {
        const WideText text = Utf8ToWide(utf8);
        const wchar_t* data = reinterpret_cast<const wchar_t*>(text.data());
        size_t left = text.size();
        while (left > 0) {
            DWORD written = 0;
            // written may fall short of chunk, so the loop advances by what was actually taken;
            // zero written counts as failure so the loop cannot spin.
            const DWORD chunk = left > 16384 ? 16384 : static_cast<DWORD>(left);
            if (!WriteConsoleW(handle, data, chunk, &written, nullptr) || written == 0) return false;
            data += written;
            left -= written;
        }
        return true;
    }
    while (!utf8.empty()) {
        DWORD written = 0;
        // WriteFile takes a DWORD count, so each call is capped at 1 GiB.
        const DWORD chunk = utf8.size() > (1u << 30) ? (1u << 30) : static_cast<DWORD>(utf8.size());
        if (!WriteFile(handle, utf8.data(), chunk, &written, nullptr) || written == 0) return false;
        utf8.remove_prefix(written);
    }
    return true;
}

std::optional<WideText> ReadConsoleLine(HANDLE input) {
    DWORD saved;
    GetConsoleMode(input, &saved);
    // Line input stays on and echo goes off; the saved mode is restored after the loop, whichever
    // way it ended.
    SetConsoleMode(input, (saved | ENABLE_LINE_INPUT) & ~static_cast<DWORD>(ENABLE_ECHO_INPUT));
    WriteAll(STD_ERROR_HANDLE, "Password: ");
    WideText line;
    bool ended = false;
    for (;;) {
        wchar_t unit;
        DWORD got = 0;
        if (!ReadConsoleW(input, &unit, 1, &got, nullptr) || got == 0) break;
        if (unit == L'\n') {
            ended = true;
            break;
        }
        // CR units are dropped wherever they appear, and only LF ends the line.
        if (unit != L'\r') line += static_cast<char16_t>(unit);
    }
    SetConsoleMode(input, saved);
    WriteAll(STD_ERROR_HANDLE, "\n");
    // A line ended by LF gives a password even when it is empty; only input that stops before any
    // unit gives none.
    if (!ended && line.empty()) return std::nullopt;
    return line;
}

// Byte by byte, so that nothing after the line is taken from the input.
std::optional<WideText> ReadByteLine(HANDLE input) {
    std::string line;
    bool ended = false;
    for (;;) {
        char byte;
        DWORD got = 0;
        if (!ReadFile(input, &byte, 1, &got, nullptr) || got == 0) break;
        if (byte == '\n') {
            ended = true;
            break;
        }
        line += byte;
    }
    if (!ended && line.empty()) return std::nullopt;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return Utf8ToWide(line);
}

}  // namespace

bool WriteStandardOutput(std::string_view utf8) {
    return WriteAll(STD_OUTPUT_HANDLE, utf8);
}

void WriteStandardError(std::string_view utf8) {
    WriteAll(STD_ERROR_HANDLE, utf8);
}

std::optional<WideText> PasswordFromEnvironment() {
    // Asked with no buffer, it returns the size needed including the terminating null. Zero with
    // any error other than not-found counts as set but empty.
    const DWORD needed = GetEnvironmentVariableW(L"KALMO_PASSWORD", nullptr, 0);
    if (needed == 0) {
        if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
        return WideText{};
    }
    std::wstring value(needed, L'\0');
    const DWORD length = GetEnvironmentVariableW(L"KALMO_PASSWORD", value.data(), needed);
    // On success the length excludes the null, so it must stay below needed; a value that grew
    // between the two calls fails this check and gives none.
    if (length == 0 || length >= needed) return std::nullopt;
    return WideText(reinterpret_cast<const char16_t*>(value.data()), length);
}

std::optional<WideText> ReadPasswordLine() {
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    if (input == nullptr || input == INVALID_HANDLE_VALUE) return std::nullopt;
    return IsConsole(input) ? ReadConsoleLine(input) : ReadByteLine(input);
}

SaveSettingsFunction SettingsSaver() {
    return &SaveConnectionSettings;
}

}  // namespace kalmo::cli
