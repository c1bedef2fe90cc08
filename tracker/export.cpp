/*
 * Turns the store's issues into the export file's text and writes it to disk. AppendExportLine
 * writes one issue's fields separated by backticks, replacing backticks inside texts with
 * apostrophes and, once the line is built, CR and LF with blanks. ExportText puts the mark, the
 * header and every issue's line, each followed by CR LF, into a string reserved to an estimated
 * size. ExportIssues writes that text to the path plus .kalmo-partial, replaces the target with it
 * only when every write step succeeded, and deletes the partial file on any failure.
 */
#include "tracker/export.h"

#include "runtime/file_access.h"
#include "runtime/platform.h"

#include <bit>
#include <cstddef>
#include <span>

namespace kalmo {
namespace {

constexpr WideView kLineEnd = u"\r\n";
constexpr WideView kPartialSuffix = u".kalmo-partial";

void AppendField(WideText& out, WideView text) {
    // Replacing each backtick with an apostrophe keeps a text from adding a field separator.
    for (const char16_t unit : text) out += unit == u'`' ? u'\'' : unit;
}

void AppendNumber(WideText& out, int32_t value) {
    out += IntToText(value);
}

// The texts' line breaks, and only theirs, become blanks: the line end is added after.
void BlankLineBreaks(WideText& out, size_t from) {
    for (size_t at = from; at < out.size(); ++at) {
        if (out[at] == u'\r' || out[at] == u'\n') out[at] = u' ';
    }
}

}  // namespace

void AppendExportLine(WideText& out, const IssueRecord& issue) {
    const size_t start = out.size();
    AppendNumber(out, issue.id);
    out += u'`';
    AppendField(out, issue.appName);
    out += u'`';
    AppendNumber(out, issue.type);
    out += u'`';
    AppendNumber(out, issue.state);
    out += u'`';
    AppendField(out, issue.title);
    out += u'`';
    AppendField(out, issue.description);
    out += u'`';
    AppendField(out, issue.info);
    out += u'`';
    AppendField(out, issue.email);
    out += u'`';
    AppendField(out, issue.tags);
    out += u'`';
    AppendNumber(out, issue.month);
    // The date is written month first, then day, then year, and the time hour:minute:second.
    out += u'-';
    AppendNumber(out, issue.day);
    out += u'-';
    AppendNumber(out, issue.year);
    out += u'`';
    AppendNumber(out, issue.hour);
    out += u':';
    AppendNumber(out, issue.minute);
    out += u':';
    AppendNumber(out, issue.second);
    // Starting at start limits the pass to this issue's line, leaving the CR LF after earlier
    // lines in out intact.
    BlankLineBreaks(out, start);
}

WideText ExportText(const RecordStore& store) {
    WideText text;
    // One unit for the mark, then the header and its line end, then per issue 60 units for numbers
    // and separators plus the texts' lengths; this only sizes the reserve, so a low guess just
    // means a reallocation.
    size_t size = 1 + kExportHeader.size() + kLineEnd.size();
    for (const IssueRecord& issue : store.issues) {
        size += 60 + issue.appName.size() + issue.title.size() + issue.description.size() +
                issue.info.size() + issue.email.size() + issue.tags.size();
    }
    text.reserve(size);
    text += u'\xFEFF';
    text += kExportHeader;
    text += kLineEnd;
    for (const IssueRecord& issue : store.issues) {
        AppendExportLine(text, issue);
        text += kLineEnd;
    }
    return text;
}

bool ExportIssues(WideView path, const RecordStore& store) {
    // The text is written as its in-memory bytes, which are UTF-16LE only on a little-endian
    // machine.
    static_assert(std::endian::native == std::endian::little, "the file is written as UTF-16LE");
    const WideText text = ExportText(store);
    WideText partial(path);
    partial += kPartialSuffix;
    bool written = false;
    {
        File file = OpenFile(partial, FileAccess::Write, FileShare::Read, true);
        // EmptyFile clears a partial file left by an earlier failed export, since opening with
        // create keeps existing content.
        written = file.IsOpen() && EmptyFile(file) && WriteText(&file, text);
        // Close runs even when an earlier step failed, and a failed close also counts as a failed
        // write, so the replace is only attempted when the close succeeded.
        written = file.Close() && written;
    }
    if (written && ReplaceFileAtomically(partial, path)) return true;
    // Removes the partial file after any failure, whether in writing or in the replace.
    DeleteFileByName(partial);
    return false;
}

}  // namespace kalmo
