/*
 * Gives the POSIX build its standard streams and password sources through plain file-descriptor
 * reads and writes. WriteAll loops until every byte is out, and ReadLine takes one byte at a time
 * so that later input stays unread. ReadPasswordLine turns off echo on a terminal around ReadLine
 * and puts the saved mode back before converting the line.
 */
#include "cli/console.h"

#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace kalmo::cli {

namespace {

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        // A signal interrupted the call, so it is retried; any other error or a zero-byte write
        // gives false.
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

// Byte by byte, so that nothing after the line is taken from the input.
std::optional<std::string> ReadLine(int fd) {
    std::string line;
    char byte;
    for (;;) {
        const ssize_t got = ::read(fd, &byte, 1);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        if (byte == '\n') return line;
        line += byte;
    }
    if (line.empty()) return std::nullopt;
    return line;
}

}  // namespace

bool WriteStandardOutput(std::string_view utf8) {
    return WriteAll(STDOUT_FILENO, utf8);
}

void WriteStandardError(std::string_view utf8) {
    WriteAll(STDERR_FILENO, utf8);
}

std::optional<WideText> PasswordFromEnvironment() {
    const char* value = std::getenv("KALMO_PASSWORD");
    if (value == nullptr) return std::nullopt;
    return Utf8ToWide(value);
}

std::optional<WideText> ReadPasswordLine() {
    termios saved{};
    // tcgetattr must succeed so the mode can be restored. When input is not a terminal, no prompt
    // is written and echo is left alone.
    const bool terminal = ::isatty(STDIN_FILENO) && ::tcgetattr(STDIN_FILENO, &saved) == 0;
    if (terminal) {
        termios quiet = saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
        WriteStandardError("Password: ");
    }
    std::optional<std::string> line = ReadLine(STDIN_FILENO);
    if (terminal) {
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        WriteStandardError("\n");
    }
    if (!line) return std::nullopt;
    // A CR before the LF, as in CRLF input, is dropped.
    if (!line->empty() && line->back() == '\r') line->pop_back();
    return Utf8ToWide(*line);
}

// The settings file keeps its password protected for the user, which only the Windows build can do.
SaveSettingsFunction SettingsSaver() {
    return nullptr;
}

}  // namespace kalmo::cli
