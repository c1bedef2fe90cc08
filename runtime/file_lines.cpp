/*
 * Holds the platform-independent parts of file access: moving a File, writing wide text as raw
 * bytes, splitting one block into a line, and taking the folder from a path. Each platform's
 * ReadLine hands its block to SplitLine, then seeks back past what SplitLine did not consume.
 */
#include "runtime/file_access.h"

#include <bit>

namespace kalmo {

// WriteText stores code units as they lie in memory, and SplitLine rebuilds them low byte first,
// so the two agree only on a little-endian machine.
static_assert(std::endian::native == std::endian::little, "text files hold the code units as in memory");

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        // Closes any file this object already holds; the self-check keeps a self-move from closing
        // the file it is about to keep.
        Close();
        handle_ = other.handle_;
        other.handle_ = kNone;
    }
    return *this;
}

bool WriteText(File* file, WideView text) {
    return WriteBytes(file, std::as_bytes(std::span<const char16_t>(text.data(), text.size())));
}

LineSplit SplitLine(std::span<const std::byte> block) {
    const size_t units = block.size() / 2;
    const auto unitAt = [&block](size_t index) {
        return static_cast<char16_t>(std::to_integer<unsigned>(block[2 * index]) |
                                     std::to_integer<unsigned>(block[2 * index + 1]) << 8);
    };
    LineSplit split;
    const char16_t first = units > 0 ? unitAt(0) : u'\0';
    const bool marked = first == u'\uFEFF' || first == u'\uFFFE';
    size_t index = 0;
    for (; index < units; ++index) {
        const char16_t unit = unitAt(index);
        if (unit == u'\n') {
            split.ended = true;
            break;
        }
        if (!marked || unit != first) split.line += unit;
    }
    // The CR is trimmed only when an LF ended the line. Example: units 'a', CR, LF, 'b' give line
    // 'a', ended true, consumed 6.
    if (split.ended && !split.line.empty() && split.line.back() == u'\r') split.line.pop_back();
    // Counted on the block itself, so every dropped mark is consumed, not only the first.
    split.consumed = 2 * (split.ended ? index + 1 : units);
    return split;
}

DynamicString& FolderOf(const DynamicString& path, DynamicString& result) {
    result.Clear();
    const size_t slash = path.text().rfind(u'\\');
    // Example: 'C:\dir\f.txt' gives 'C:\dir'; a backslash at index 0 leaves the result empty.
    if (slash != WideView::npos && slash >= 1) result.Assign(path.text().substr(0, slash));
    return result;
}

}  // namespace kalmo
