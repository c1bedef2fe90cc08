// The lines kalmo-cli prints for records: fields separated by TAB, one record per line, UTF-8.
#pragma once

#include "protocol/records.h"
#include "runtime/text.h"

#include <string>

namespace kalmo::cli {

// The text in UTF-8 with a backslash written as \\, LF as \n, CR as \r and TAB as \t, so that every
// field stays on its line and between its tabs. A lone surrogate becomes U+FFFD.
void AppendFieldText(std::string& out, WideView text);

// id TAB name LF
void AppendAppLine(std::string& out, const AppRecord& app);

// The eleven columns in reply order, the time stamp as YYYY-MM-DD HH:MM:SS; ends with LF.
void AppendIssueLine(std::string& out, const IssueRecord& issue);

}  // namespace kalmo::cli
