/*
 * Implements file access on POSIX descriptors, with File's handle holding the descriptor. ReadLine
 * reads fixed blocks until a whole LF unit appears or the file ends, lets SplitLine cut the line,
 * then seeks back over the unconsumed bytes so the next call starts right after the LF.
 * Interrupted calls are retried in OpenFile, ReadLine and WriteBytes.
 */
#include "runtime/file_access.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

namespace kalmo {
namespace {

// An odd size, so a block can end inside a code unit; the bytes gather in one buffer and the next
// block completes that unit.
constexpr size_t kReadSize = 2047;
constexpr size_t kWriteChunk = size_t{1} << 30;

int DescriptorOf(const File& file) {
    return static_cast<int>(file.handle());
}

// Searches the whole code units from index scanned on for an LF; scanned moves past the searched ones.
bool HoldsLineFeed(const std::vector<std::byte>& data, size_t& scanned) {
    // scanned persists across ReadLine's loop, so each unit is tested once even as the buffer
    // grows.
    for (; scanned < data.size() / 2; ++scanned) {
        if (data[2 * scanned] == std::byte{0x0A} && data[2 * scanned + 1] == std::byte{0}) return true;
    }
    return false;
}

}  // namespace

bool File::Close() {
    if (!IsOpen()) return false;
    const bool closed = close(static_cast<int>(handle_)) == 0;
    // Cleared even when close fails, so the destructor never closes the descriptor a second time.
    handle_ = kNone;
    return closed;
}

File OpenFile(WideView name, FileAccess access, FileShare, bool openAlways) {
    const std::string path = WideToUtf8(name);
    // The share mode has no effect here, and without O_TRUNC an existing file keeps its contents;
    // 0644 applies only to a file that O_CREAT makes.
    int flags = (access == FileAccess::Read ? O_RDONLY : O_WRONLY) | O_CLOEXEC;
    if (openAlways) flags |= O_CREAT;
    int descriptor;
    do descriptor = open(path.c_str(), flags, 0644);
    while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0) return File{};
    return File{descriptor};
}

ReadLineResult ReadLine(File& file, WideText& line) {
    line.clear();
    if (!file.IsOpen()) return ReadLineResult::EndOfFile;
    const int descriptor = DescriptorOf(file);
    std::vector<std::byte> data;
    size_t scanned = 0;
    for (;;) {
        const size_t start = data.size();
        data.resize(start + kReadSize);
        ssize_t got;
        do got = read(descriptor, data.data() + start, kReadSize);
        while (got < 0 && errno == EINTR);
        data.resize(start + static_cast<size_t>(std::max<ssize_t>(got, 0)));
        // A failed read before any byte arrived reports EndOfFile; once bytes have arrived it
        // reports ReadFailed.
        if (got < 0) return data.empty() ? ReadLineResult::EndOfFile : ReadLineResult::ReadFailed;
        if (got == 0 || HoldsLineFeed(data, scanned)) break;
    }
    // A last odd byte alone is no code unit: the file has ended.
    if (data.size() < 2) return ReadLineResult::EndOfFile;

    LineSplit split = SplitLine(data);
    // Example: 12 bytes read, LF at unit 3, consumed 8, so the position moves back 4. A lone
    // trailing byte moves back 1, and the next call then sees fewer than 2 bytes and ends with
    // EndOfFile.
    const off_t back = -static_cast<off_t>(data.size() - split.consumed);
    if (back != 0 && lseek(descriptor, back, SEEK_CUR) < 0) return ReadLineResult::ReadFailed;
    line = std::move(split.line);
    return ReadLineResult::LineRead;
}

bool WriteBytes(File* file, std::span<const std::byte> bytes) {
    if (file == nullptr || !file->IsOpen()) return false;
    const int descriptor = DescriptorOf(*file);
    while (!bytes.empty()) {
        const ssize_t written = write(descriptor, bytes.data(), std::min(bytes.size(), kWriteChunk));
        if (written < 0 && errno == EINTR) continue;
        // A write of zero bytes ends with false instead of looping forever.
        if (written <= 0) return false;
        bytes = bytes.subspan(static_cast<size_t>(written));
    }
    return true;
}

bool EmptyFile(File& file) {
    if (!file.IsOpen()) return false;
    const int descriptor = DescriptorOf(file);
    // Truncation is skipped when the seek fails.
    return lseek(descriptor, 0, SEEK_SET) == 0 && ftruncate(descriptor, 0) == 0;
}

}  // namespace kalmo
