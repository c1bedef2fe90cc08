// Wide-text support: UTF-16 code units in char16_t, with the conversions at the two byte borders.
//
// A text argument may be missing (std::nullopt) as well as empty; the operations keep the two apart.
// Results are owned values: a missing result is std::nullopt.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kalmo {

using WideText = std::u16string;
using WideView = std::u16string_view;
// A text argument: std::nullopt stands for a missing text, an empty view for an empty one.
using TextArg = std::optional<WideView>;
// A text result: std::nullopt stands for "none".
using TextResult = std::optional<WideText>;

// FindText's answer when the pattern is not found.
inline constexpr uint32_t kNotFound = 0xFFFFFFFFu;
// CompareText's answer when either text is missing.
inline constexpr int32_t kCompareMissing = -333;

uint32_t TextLength(WideView text);

// Orders by length only: 1 longer, -1 shorter, 0 equal, 2 same length but different, -333 missing.
int32_t CompareText(TextArg first, TextArg second);

TextResult ConcatText(TextArg first, TextArg second);

// Copies at most capacity - 1 units into destination; a longer source is cut. Returns destination or
// nullptr (missing source or destination; the destination is then untouched).
WideText* CopyText(WideText* destination, TextArg source, uint32_t capacity);

// Writes source[first..last] (both included) over destination[0..last-first], growing destination when
// it is shorter. nullptr for a missing source or destination, first > last, or last past the source.
WideText* CopyRange(WideText* destination, TextArg source, uint32_t first, uint32_t last);

TextResult SubText(TextArg source, uint32_t count, uint32_t& position);

// The run from position up to the next delimiter (or the end); position moves past the delimiter.
TextResult NextToken(TextArg text, char16_t delimiter, uint32_t& position);

// Distance from the starting position to the end of the first match, or kNotFound. exact false
// compares upper-cased units. A failed partial match restarts one unit after its start.
uint32_t FindText(TextArg text, TextArg pattern, bool exact, uint32_t& position);

TextResult ReplaceFirst(TextArg text, TextArg pattern, TextArg replacement, bool exact, uint32_t& position);
TextResult ReplaceAll(TextArg text, TextArg pattern, TextArg replacement, bool exact, uint32_t start);

WideText* ReplaceCharInPlace(WideText* text, char16_t from, char16_t to);
TextResult RemoveChar(TextArg text, char16_t unit);
// Removes blanks (U+0020 only) from both ends.
TextResult TrimSpaces(TextArg text);

WideText IntToText(int32_t value);
WideText HexText(uint32_t value);
// Optional leading "-" then digits; anything else reads 0. Wraps like 32-bit arithmetic.
int32_t TextToInt(TextArg text);

// The simple one-character upper-case mapping used by the ignore-case comparisons.
char16_t UpperUnit(char16_t unit);

// UTF-8 up to the first zero byte. An invalid sequence becomes U+FFFD and the rest still converts.
WideText Utf8ToWide(std::string_view bytes);
// UTF-16 to UTF-8; a lone surrogate becomes U+FFFD.
std::string WideToUtf8(WideView text);
// One byte per code unit in the ANSI code page (Windows-1252); units it lacks become "?".
std::string WideToAnsi(TextArg text);

// Growable wide text. Holds no buffer when empty; grows geometrically so appends are amortised.
class DynamicString {
public:
    DynamicString() = default;
    DynamicString(const DynamicString&) = delete;
    DynamicString& operator=(const DynamicString&) = delete;
    DynamicString(DynamicString&&) = default;
    DynamicString& operator=(DynamicString&&) = default;

    void Assign(TextArg text);
    void Append(TextArg text);
    DynamicString& AppendChar(char16_t unit);
    DynamicString& AssignUtf8(std::string_view bytes);
    // The text in the ANSI code page, owned by the object until its next change; none when empty.
    std::optional<std::string_view> NarrowCopy();
    void Clear();

    int32_t length() const { return static_cast<int32_t>(text_.size()); }
    WideView text() const { return text_; }
    // The text, or none when the object holds no code units.
    TextArg view() const { return text_.empty() ? TextArg{} : TextArg{WideView{text_}}; }
    // Hands the text over and leaves the object empty.
    WideText Release();

private:
    WideText text_;
    std::optional<std::string> narrow_;
};

} // namespace kalmo
