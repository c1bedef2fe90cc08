// Exporting the store's issues to a delimited file: UTF-16LE with a byte-order mark, a header line,
// one line per issue, fields separated by backticks, CR LF after every line.
#pragma once

#include "protocol/records.h"
#include "runtime/text.h"

namespace kalmo {

inline constexpr WideView kExportHeader = u"ID`appname`type`state`title`description`info`mail`tags`date`time";

// One issue's line without its line end: backticks in texts become apostrophes, CR and LF blanks.
void AppendExportLine(WideText& out, const IssueRecord& issue);

// The whole file's text, the byte-order mark U+FEFF first.
WideText ExportText(const RecordStore& store);

// Writes the file through a temporary file beside it and an atomic replace, so that a failed export
// leaves any earlier file as it was. False when the file could not be written.
bool ExportIssues(WideView path, const RecordStore& store);

}  // namespace kalmo
