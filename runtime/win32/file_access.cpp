/*
 * Implements file access on Win32 handles, stored in File as an integer. ReadLine reads fixed
 * blocks until a whole LF unit appears or ReadFile reports the end by returning zero bytes. It
 * then lets SplitLine cut the line and moves the file pointer back over the unconsumed bytes, so
 * the next call starts after the LF.
 */
#include "runtime/file_access.h"

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

namespace kalmo {
namespace {

// An odd size, so a block may end inside a code unit; bytes gather in one buffer and the next
// block completes that unit.
constexpr DWORD kReadSize = 2047;
constexpr size_t kWriteChunk = size_t{1} << 30;

HANDLE HandleOf(const File& file) {
    return reinterpret_cast<HANDLE>(file.handle());
}

// Searches the whole code units from index scanned on for an LF; scanned moves past the searched ones.
bool HoldsLineFeed(const std::vector<std::byte>& data, size_t& scanned) {
    // scanned persists across ReadLine's loop, so each unit is tested once as the buffer grows.
    for (; scanned < data.size() / 2; ++scanned) {
        if (data[2 * scanned] == std::byte{0x0A} && data[2 * scanned + 1] == std::byte{0}) return true;
    }
    return false;
}

}  // namespace

bool File::Close() {
    if (!IsOpen()) return false;
    // Cleared even when CloseHandle fails, so the destructor never closes the handle a second
    // time.
    const bool closed = CloseHandle(reinterpret_cast<HANDLE>(handle_)) != 0;
    handle_ = kNone;
    return closed;
}

File OpenFile(WideView name, FileAccess access, FileShare share, bool openAlways) {
    // Copied into a std::wstring to gain the terminating zero that CreateFileW needs, since a view
    // need not end in one.
    const std::wstring zeroEnded(name.begin(), name.end());
    // FileShare::Read lets others read while the file is open, and None shares nothing.
    // OPEN_ALWAYS creates a missing file, while OPEN_EXISTING fails on one.
    const HANDLE handle =
        CreateFileW(zeroEnded.c_str(), access == FileAccess::Read ? GENERIC_READ : GENERIC_WRITE,
                    share == FileShare::Read ? FILE_SHARE_READ : 0, nullptr,
                    openAlways ? OPEN_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return File{};
    return File{reinterpret_cast<intptr_t>(handle)};
}

ReadLineResult ReadLine(File& file, WideText& line) {
    line.clear();
    if (!file.IsOpen()) return ReadLineResult::EndOfFile;
    const HANDLE handle = HandleOf(file);
    std::vector<std::byte> data;
    size_t scanned = 0;
    for (;;) {
        const size_t start = data.size();
        data.resize(start + kReadSize);
        DWORD got = 0;
        const BOOL read = ReadFile(handle, data.data() + start, kReadSize, &got, nullptr);
        data.resize(start + got);
        // A failure before any byte arrived reports EndOfFile; once bytes have arrived it reports
        // ReadFailed.
        if (!read) return data.empty() ? ReadLineResult::EndOfFile : ReadLineResult::ReadFailed;
        if (got == 0 || HoldsLineFeed(data, scanned)) break;
    }
    // A last odd byte alone is no code unit: the file has ended.
    if (data.size() < 2) return ReadLineResult::EndOfFile;

    LineSplit split = SplitLine(data);
    LARGE_INTEGER back{};
    // Negative, so the pointer moves back from its current place. When the whole buffer was
    // consumed, no move is made.
    back.QuadPart = -static_cast<LONGLONG>(data.size() - split.consumed);
    if (back.QuadPart != 0 && !SetFilePointerEx(handle, back, nullptr, FILE_CURRENT)) {
        return ReadLineResult::ReadFailed;
    }
    line = std::move(split.line);
    return ReadLineResult::LineRead;
}

bool WriteBytes(File* file, std::span<const std::byte> bytes) {
    if (file == nullptr || !file->IsOpen()) return false;
    const HANDLE handle = HandleOf(*file);
    while (!bytes.empty()) {
        // Each call passes at most 1 GiB, so the count fits a DWORD.
        const DWORD chunk = static_cast<DWORD>(std::min(bytes.size(), kWriteChunk));
        DWORD written = 0;
        // A write of zero bytes ends with false instead of looping forever.
        if (!WriteFile(handle, bytes.data(), chunk, &written, nullptr) || written == 0) return false;
        bytes = bytes.subspan(written);
    }
    return true;
}

bool EmptyFile(File& file) {
    if (!file.IsOpen()) return false;
    const HANDLE handle = HandleOf(file);
    // SetEndOfFile cuts the file at the pointer just set to 0; it is skipped when that move fails.
    return SetFilePointerEx(handle, LARGE_INTEGER{}, nullptr, FILE_BEGIN) && SetEndOfFile(handle);
}

}  // namespace kalmo
