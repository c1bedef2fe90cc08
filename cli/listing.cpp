/*
 * Turns application and issue records into the tab-separated UTF-8 lines kalmo-cli prints.
 * AppendFieldText converts each UTF-16 text field straight into the output string and escapes the
 * characters that could break a line or a column. AppendNumber and AppendPadded write the numeric
 * columns with std::to_chars. AppendAppLine and AppendIssueLine join these pieces in column order
 * and end each record with LF, appending to the caller's string so one buffer can collect a whole
 * listing.
 */
#include "cli/listing.h"

#include <charconv>

namespace kalmo::cli {

namespace {

// The most bytes one UTF-16 unit becomes: three for a unit of the basic plane, two for an escape,
// four for a surrogate pair (two units).
constexpr size_t kMostBytesPerUnit = 3;

// Writes point as two, three or four UTF-8 bytes and returns the position after them. Callers pass
// only points of 0x80 and above, so no one-byte form is needed. For example, U+00E9 gives 0xC0|3 =
// 0xC3, then 0x80|0x29 = 0xA9.
char* PutUtf8(char* p, char32_t point) {
    if (point < 0x800) {
        *p++ = static_cast<char>(0xC0 | (point >> 6));
    } else if (point < 0x10000) {
        *p++ = static_cast<char>(0xE0 | (point >> 12));
        *p++ = static_cast<char>(0x80 | ((point >> 6) & 0x3F));
    } else {
        *p++ = static_cast<char>(0xF0 | (point >> 18));
        *p++ = static_cast<char>(0x80 | ((point >> 12) & 0x3F));
        *p++ = static_cast<char>(0x80 | ((point >> 6) & 0x3F));
    }
    *p++ = static_cast<char>(0x80 | (point & 0x3F));
    return p;
}

char* PutEscape(char* p, char letter) {
    *p++ = '\\';
    *p++ = letter;
    return p;
}

void AppendNumber(std::string& out, int64_t value) {
    char digits[24];
    // Any int64_t fits in 24 chars, the longest being 20 with its minus sign, so to_chars cannot
    // run out of room.
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

// At least width digits, zeros in front.
void AppendPadded(std::string& out, int64_t value, size_t width) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    const size_t length = static_cast<size_t>(end - digits);
    // Negative values get no zeros. Month 7 at width 2 has length 1, so one zero is added to make
    // 07; 2024 at width 4 is left as it is.
    if (value >= 0 && length < width) out.append(width - length, '0');
    out.append(digits, end);
}

}  // namespace

void AppendFieldText(std::string& out, WideView text) {
    // Written in place: the listing of a large reply spends most of its time here.
    const size_t start = out.size();
    // Reserves the worst case up front so the loop can write through a raw pointer without
    // checking room. A basic-plane unit needs at most three bytes, and the four bytes of a
    // surrogate pair come from two units.
    out.resize(start + kMostBytesPerUnit * text.size());
    char* p = out.data() + start;
    const size_t size = text.size();
    for (size_t i = 0; i < size; ++i) {
        // Runs of printable ASCII are the bulk of every text.
        while (i < size && text[i] >= 0x20 && text[i] < 0x80 && text[i] != u'\\')
            *p++ = static_cast<char>(text[i++]);
        // The fast loop may have used up the text, leaving no unit to handle.
        if (i == size) break;
        const char16_t unit = text[i];
        if (unit < 0x80) {
            switch (unit) {
                case u'\\':
                    p = PutEscape(p, '\\');
                    break;
                case u'\n':
                    p = PutEscape(p, 'n');
                    break;
                case u'\r':
                    p = PutEscape(p, 'r');
                    break;
                case u'\t':
                    p = PutEscape(p, 't');
                    break;
                // Control characters other than LF, CR and TAB are written unchanged as single
                // bytes.
                default:
                    *p++ = static_cast<char>(unit);
                    break;
            }
        } else if (unit < 0xD800 || unit > 0xDFFF) {
            p = PutUtf8(p, unit);
        } else if (unit <= 0xDBFF && i + 1 < size && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            p = PutUtf8(p, 0x10000 + ((char32_t{unit} - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else {
            p = PutUtf8(p, 0xFFFD);
        }
    }
    // Shrinks the string to the bytes actually written, dropping the unused tail of the reserve.
    out.resize(static_cast<size_t>(p - out.data()));
}

void AppendAppLine(std::string& out, const AppRecord& app) {
    AppendNumber(out, app.id);
    out += '\t';
    AppendFieldText(out, app.name);
    out += '\n';
}

void AppendIssueLine(std::string& out, const IssueRecord& issue) {
    AppendNumber(out, issue.id);
    out += '\t';
    AppendNumber(out, issue.appId);
    out += '\t';
    AppendFieldText(out, issue.appName);
    out += '\t';
    AppendNumber(out, issue.type);
    out += '\t';
    AppendNumber(out, issue.state);
    // The five free-text fields go through the escaping, so tabs or line ends inside them cannot
    // split columns or records.
    for (const WideText* text : {&issue.title, &issue.description, &issue.info, &issue.email, &issue.tags}) {
        out += '\t';
        AppendFieldText(out, *text);
    }
    out += '\t';
    // For example, 2024, 3, 9, 7, 5, 0 becomes 2024-03-09 07:05:00.
    AppendPadded(out, issue.year, 4);
    out += '-';
    AppendPadded(out, issue.month, 2);
    out += '-';
    AppendPadded(out, issue.day, 2);
    out += ' ';
    AppendPadded(out, issue.hour, 2);
    out += ':';
    AppendPadded(out, issue.minute, 2);
    out += ':';
    AppendPadded(out, issue.second, 2);
    out += '\n';
}

}  // namespace kalmo::cli
