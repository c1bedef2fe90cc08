/*
 * Implements the wide-text operations on std::u16string: length-first comparison, copying,
 * cutting, tokenising, searching and replacing with optional ignore-case matching, number
 * formatting and parsing, and conversions to and from UTF-8 and Windows-1252. Missing arguments
 * are answered per operation: a missing result, a sentinel value, a null pointer, or treatment as
 * empty. Searches share FindFrom, whose ignore-case path compares UpperUnit of each unit.
 * DynamicString keeps its wide text beside a narrow copy that every change drops.
 */
#include "runtime/text.h"

#include <algorithm>

namespace kalmo {

namespace {

bool UnitsEqual(char16_t a, char16_t b, bool exact) {
    return exact ? a == b : UpperUnit(a) == UpperUnit(b);
}

// Index of the first match of pattern in text at or after from, or npos.
size_t FindFrom(WideView text, WideView pattern, bool exact, size_t from) {
    if (exact) return text.find(pattern, from);
    if (pattern.size() > text.size()) return WideView::npos;
    // The ignore-case path tries every start in turn, so it costs up to text length times pattern
    // length.
    for (size_t start = from; start + pattern.size() <= text.size(); ++start) {
        size_t k = 0;
        while (k < pattern.size() && UnitsEqual(text[start + k], pattern[k], false)) ++k;
        if (k == pattern.size()) return start;
    }
    return WideView::npos;
}

// Windows-1252 bytes 0x80 to 0x9F; 0 marks the five bytes the code page leaves undefined.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// Units below 0x80 and from 0xA0 to 0xFF are the same byte in the code page. Any other unit is
// looked up in the table, where index i stands for byte 0x80 + i; a unit absent from it becomes
// '?'.
char AnsiByte(char16_t unit) {
    if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF)) return static_cast<char>(unit);
    for (int i = 0; i < 32; ++i)
        if (kCp1252High[i] != 0 && kCp1252High[i] == unit) return static_cast<char>(0x80 + i);
    return '?';
}

// Example: 0xE9 takes the two-byte form, 0xC0 | 3 then 0x80 | 0x29, giving C3 A9. The only caller
// passes no surrogate value and nothing above 0x10FFFF.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

} // namespace

uint32_t TextLength(WideView text) { return static_cast<uint32_t>(text.size()); }

int32_t CompareText(TextArg first, TextArg second) {
    if (!first || !second) return kCompareMissing;
    // Example: 'ab' against 'xyz' gives -1, and 'ab' against 'xy' gives 2.
    if (first->size() > second->size()) return 1;
    if (first->size() < second->size()) return -1;
    return *first == *second ? 0 : 2;
}

TextResult ConcatText(TextArg first, TextArg second) {
    // A single missing text counts as empty, so only two missing texts give none.
    if (!first && !second) return std::nullopt;
    WideText result;
    if (first) result.append(*first);
    if (second) result.append(*second);
    return result;
}

WideText* CopyText(WideText* destination, TextArg source, uint32_t capacity) {
    if (!source || !destination) return nullptr;
    // Guarded because capacity - 1 would wrap at 0; a capacity of 0 or 1 leaves destination empty.
    // Example: capacity 4 with 'hello' gives 'hel'.
    const size_t room = capacity == 0 ? 0 : capacity - 1;
    destination->assign(source->substr(0, std::min<size_t>(source->size(), room)));
    return destination;
}

WideText* CopyRange(WideText* destination, TextArg source, uint32_t first, uint32_t last) {
    if (!source || !destination || first > last || last >= source->size()) return nullptr;
    const size_t count = size_t{last} - first + 1;
    // Destination never shrinks: with 'abcdef', 1, 3, a destination of 'xy' becomes 'bcd', while
    // '123456' becomes 'bcd456'.
    if (destination->size() < count) destination->resize(count);
    std::copy_n(source->begin() + first, count, destination->begin());
    return destination;
}

// Takes up to count units from position and leaves position on the last unit taken. A position at
// or past the end resets it to 0 and gives empty text. Example: 'hello', count 3, position 1 gives
// 'ell' and position 3.
TextResult SubText(TextArg source, uint32_t count, uint32_t& position) {
    if (!source || count == 0) return std::nullopt;
    if (position >= source->size()) {
        position = 0;
        return WideText{};
    }
    const size_t end = std::min<size_t>(size_t{position} + count, source->size());
    WideText result(source->substr(position, end - position));
    position = static_cast<uint32_t>(end - 1);
    return result;
}

TextResult NextToken(TextArg text, char16_t delimiter, uint32_t& position) {
    if (!text || text->empty() || position >= text->size()) return std::nullopt;
    size_t end = delimiter == 0 ? WideView::npos : text->find(delimiter, position);
    if (end == WideView::npos) end = text->size();
    WideText token(text->substr(position, end - position));
    // Position lands one past the delimiter, or at size + 1 when none was found, so the next call
    // returns none. Example: 'a,b' gives 'a' with position 2, then 'b' with position 4; 'a,'
    // yields only 'a'. Delimiter 0 takes the whole rest.
    position = static_cast<uint32_t>(end + 1);
    return token;
}

uint32_t FindText(TextArg text, TextArg pattern, bool exact, uint32_t& position) {
    if (!text || !pattern || pattern->empty()) return kNotFound;
    // These early answers leave position unchanged; a search that runs and fails moves it to the
    // end of the text.
    if (pattern->size() > text->size() || position >= text->size()) return kNotFound;
    const size_t at = FindFrom(*text, *pattern, exact, position);
    if (at == WideView::npos) {
        position = static_cast<uint32_t>(text->size());
        return kNotFound;
    }
    // Example: 'abcabc', pattern 'ca', position 1: the match at 2 ends at 4, so the answer is 3
    // and position becomes 4.
    const uint32_t end = static_cast<uint32_t>(at + pattern->size());
    const uint32_t distance = end - position;
    position = end;
    return distance;
}

TextResult ReplaceFirst(TextArg text, TextArg pattern, TextArg replacement, bool exact, uint32_t& position) {
    if (!text) return std::nullopt;
    if (!pattern || pattern->empty() || position >= text->size() || pattern->size() > text->size())
        return WideText(*text);
    const size_t at = FindFrom(*text, *pattern, exact, position);
    if (at == WideView::npos) return WideText(*text);
    WideText result;
    // A missing replacement deletes the match.
    const WideView with = replacement.value_or(WideView{});
    result.reserve(text->size() - pattern->size() + with.size());
    result.append(text->substr(0, at));
    result.append(with);
    result.append(text->substr(at + pattern->size()));
    // Position ends on the last unit the match covered in the input text, not in the result.
    // Example: 'a-b-c' with '-' to '+' from position 0 gives 'a+b-c' and position 1.
    position = static_cast<uint32_t>(at + pattern->size() - 1);
    return result;
}

TextResult ReplaceAll(TextArg text, TextArg pattern, TextArg replacement, bool exact, uint32_t start) {
    if (!text) return std::nullopt;
    if (!pattern || pattern->empty() || start >= text->size()) return WideText(*text);
    // One pass that copies each stretch before a match and the replacement, so inserted text is
    // never searched again, as a chain of single replacements would behave, but in linear time.
    const WideView with = replacement.value_or(WideView{});
    WideText result(text->substr(0, start));
    size_t from = start;
    while (from < text->size()) {
        const size_t at = FindFrom(*text, *pattern, exact, from);
        if (at == WideView::npos) break;
        result.append(text->substr(from, at - from));
        result.append(with);
        // Matches do not overlap: 'aaa' with 'aa' to 'X' gives 'Xa'.
        from = at + pattern->size();
    }
    if (from < text->size()) result.append(text->substr(from));
    return result;
}

WideText* ReplaceCharInPlace(WideText* text, char16_t from, char16_t to) {
    if (!text) return nullptr;
    std::replace(text->begin(), text->end(), from, to);
    return text;
}

TextResult RemoveChar(TextArg text, char16_t unit) {
    if (!text) return std::nullopt;
    WideText result;
    result.reserve(text->size());
    for (char16_t c : *text)
        if (c != unit) result += c;
    return result;
}

TextResult TrimSpaces(TextArg text) {
    if (!text) return std::nullopt;
    const size_t first = text->find_first_not_of(u' ');
    // Text of blanks only gives empty text, not none. Example: '  ab ' gives 'ab'.
    if (first == WideView::npos) return WideText{};
    const size_t last = text->find_last_not_of(u' ');
    return WideText(text->substr(first, last - first + 1));
}

WideText IntToText(int32_t value) {
    // Work on the magnitude as unsigned so that the minimum value converts exactly.
    uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    // At most ten digits are needed, for the magnitude 2147483648.
    char16_t digits[12];
    int n = 0;
    do {
        digits[n++] = static_cast<char16_t>(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    WideText result;
    if (value < 0) result += u'-';
    while (n > 0) result += digits[--n];
    return result;
}

// Upper-case digits with no leading zeros: 0 gives '0' and 0x1F gives '1F'. Eight slots cover 32
// bits.
WideText HexText(uint32_t value) {
    static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
    char16_t digits[8];
    int n = 0;
    do {
        digits[n++] = kDigits[value & 0xF];
        value >>= 4;
    } while (value != 0);
    WideText result;
    while (n > 0) result += digits[--n];
    return result;
}

int32_t TextToInt(TextArg text) {
    if (!text || text->empty()) return 0;
    size_t i = 0;
    const bool negative = (*text)[0] == u'-';
    if (negative) i = 1;
    if (i == text->size()) return 0;
    uint32_t sum = 0;
    for (; i < text->size(); ++i) {
        const char16_t c = (*text)[i];
        if (c < u'0' || c > u'9') return 0;
        // Unsigned arithmetic makes overflow wrap: '4294967296' reads 0. For '-5', the sum 5
        // becomes 0 - 5 = 0xFFFFFFFB, which converts to -5.
        sum = sum * 10u + static_cast<uint32_t>(c - u'0');
    }
    if (negative) sum = 0u - sum;
    return static_cast<int32_t>(sum);
}

char16_t UpperUnit(char16_t c) {
    if (c < 0x80) return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 0x20) : c;
    if (c == 0xB5) return 0x39C;
    // Units from 0xE0 to 0xFE sit 0x20 above their capitals, except 0xF7, which is left alone.
    if ((c >= 0xE0 && c <= 0xFE && c != 0xF7)) return static_cast<char16_t>(c - 0x20);
    if (c == 0xFF) return 0x178;
    if (c >= 0x100 && c <= 0x17F) {
        // Latin Extended-A pairs capital and small letters; the odd ranges pair the other way round.
        const bool oddPairs = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        if (c == 0x131) return u'I';
        if (c == 0x138 || c == 0x149 || c == 0x17F) return c;
        // Example: 0x101 gives 0x100, while in the odd ranges 0x13A gives 0x139 and 0x139 stays.
        if (oddPairs) return (c & 1) == 0 ? static_cast<char16_t>(c - 1) : c;
        return (c & 1) == 1 ? static_cast<char16_t>(c - 1) : c;
    }
    // These blocks shift by a fixed offset: 0x3B1 gives 0x391 and 0x450 gives 0x400. Units outside
    // every range come back unchanged.
    if (c >= 0x3B1 && c <= 0x3CB && c != 0x3C2) return static_cast<char16_t>(c - 0x20);
    if (c == 0x3C2) return 0x3A3;
    if (c >= 0x430 && c <= 0x44F) return static_cast<char16_t>(c - 0x20);
    if (c >= 0x450 && c <= 0x45F) return static_cast<char16_t>(c - 0x50);
    if (c >= 0xFF41 && c <= 0xFF5A) return static_cast<char16_t>(c - 0x20);
    return c;
}

WideText Utf8ToWide(std::string_view bytes) {
    const size_t zero = bytes.find('\0');
    if (zero != std::string_view::npos) bytes = bytes.substr(0, zero);
    WideText out;
    out.reserve(bytes.size());
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char b = p[i];
        if (b < 0x80) {
            // Runs of ASCII are the bulk of every reply.
            size_t j = i + 1;
            while (j < n && p[j] < 0x80) ++j;
            out.append(p + i, p + j);
            i = j;
            continue;
        }
        size_t need;
        char32_t cp;
        char32_t min;
        // Lead bytes 0xC0, 0xC1, 0xF5 and above, and a continuation byte met here, fall to the
        // else branch and give one U+FFFD each.
        if (b >= 0xC2 && b <= 0xDF) {
            need = 1, cp = b & 0x1F, min = 0x80;
        } else if (b >= 0xE0 && b <= 0xEF) {
            need = 2, cp = b & 0x0F, min = 0x800;
        } else if (b >= 0xF0 && b <= 0xF4) {
            need = 3, cp = b & 0x07, min = 0x10000;
        } else {
            out += u'\uFFFD';
            ++i;
            continue;
        }
        size_t k = 1;
        // Example: C3 A9 starts cp at 3 and adds 0x29, giving 0xE9. For E2 41 the loop stops at
        // 0x41 with k 1, so one U+FFFD is written and 0x41 converts on its own next.
        while (k <= need && i + k < n && (p[i + k] & 0xC0) == 0x80) {
            cp = (cp << 6) | (p[i + k] & 0x3F);
            ++k;
        }
        // cp < min rejects overlong forms such as E0 80 80; surrogate values and values above
        // 0x10FFFF are refused too.
        if (k <= need || cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            // A broken sequence: one replacement character, then go on at the first unused byte.
            out += u'\uFFFD';
            i += k;
            continue;
        }
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
        i += k;
    }
    return out;
}

std::string WideToUtf8(WideView text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t u = text[i];
        // A high surrogate followed by a low one joins into one code point: D83D DE00 gives
        // 0x1F600.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            AppendUtf8(out, 0x10000 + ((char32_t{u} - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            AppendUtf8(out, 0xFFFD);
        } else {
            AppendUtf8(out, u);
        }
    }
    return out;
}

std::string WideToAnsi(TextArg text) {
    std::string out;
    if (!text) return out;
    out.reserve(text->size());
    for (char16_t c : *text) out += AnsiByte(c);
    return out;
}

void DynamicString::Assign(TextArg text) {
    // Every change drops the narrow copy, so a view handed out by NarrowCopy ends here.
    narrow_.reset();
    if (!text || text->empty()) {
        // Swapping with a fresh string frees the buffer, which clear() would keep, and so holds to
        // the no-buffer-when-empty rule.
        WideText().swap(text_);
        return;
    }
    text_.assign(*text);
}

void DynamicString::Append(TextArg text) {
    narrow_.reset();
    if (text && !text->empty()) text_.append(*text);
}

DynamicString& DynamicString::AppendChar(char16_t unit) {
    narrow_.reset();
    text_ += unit;
    return *this;
}

DynamicString& DynamicString::AssignUtf8(std::string_view bytes) {
    // Converts first, so bytes that convert to nothing leave the object empty and without a
    // buffer.
    const WideText converted = Utf8ToWide(bytes);
    Assign(WideView{converted});
    return *this;
}

std::optional<std::string_view> DynamicString::NarrowCopy() {
    if (text_.empty()) {
        narrow_.reset();
        return std::nullopt;
    }
    // Rebuilt on each call, so an earlier view from this object stops being valid.
    narrow_ = WideToAnsi(WideView{text_});
    return std::string_view{*narrow_};
}

void DynamicString::Clear() {
    narrow_.reset();
    WideText().swap(text_);
}

WideText DynamicString::Release() {
    narrow_.reset();
    WideText out;
    // The swap leaves the object with no buffer and hands the text over without copying.
    out.swap(text_);
    return out;
}

} // namespace kalmo
