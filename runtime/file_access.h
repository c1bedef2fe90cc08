// File access for the two files the program touches: the settings file and the export file.
// Text files are UTF-16LE. The operations are implemented per platform (win32/, posix/).
#pragma once

#include "runtime/text.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace kalmo {

enum class FileAccess { Read, Write };
enum class FileShare { None, Read };

enum class ReadLineResult : int { LineRead = 0, ReadFailed = 1, EndOfFile = 2 };

// An open file; closed when the object ends. A default object is "none".
class File {
public:
    File() = default;
    explicit File(intptr_t handle) : handle_(handle) {}
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    File(File&& other) noexcept : handle_(other.handle_) { other.handle_ = kNone; }
    File& operator=(File&& other) noexcept;
    ~File() { Close(); }

    bool IsOpen() const { return handle_ != kNone; }
    intptr_t handle() const { return handle_; }
    // Closes the file; true when it was open and closed cleanly.
    bool Close();

    static constexpr intptr_t kNone = -1;

private:
    intptr_t handle_ = kNone;
};

// Opens a file by name. openAlways creates a missing file; otherwise the file must exist. The
// position is 0 and an existing file is left unchanged. A failure gives a File that is not open.
File OpenFile(WideView name, FileAccess access, FileShare share, bool openAlways);

// Reads the next line of a UTF-16LE file (CR LF or LF ends it; a leading byte-order mark is dropped).
// A line longer than one read is delivered whole.
ReadLineResult ReadLine(File& file, WideText& line);

// Writes every byte at the current position; false for a file that is not open or a short write.
bool WriteBytes(File* file, std::span<const std::byte> bytes);
bool WriteText(File* file, WideView text);

// Empties the file and moves to its start.
bool EmptyFile(File& file);

// Everything before the last backslash of path; empty when there is none or it is the first unit.
DynamicString& FolderOf(const DynamicString& path, DynamicString& result);

// The line-splitting rule of ReadLine on one block of bytes, so that it can be tested everywhere.
struct LineSplit {
    WideText line;
    size_t consumed = 0;  // bytes of the block that the line, its end and a dropped mark took
    bool ended = false;   // an LF was found
};
LineSplit SplitLine(std::span<const std::byte> block);

} // namespace kalmo
