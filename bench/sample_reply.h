// The synthetic issue replies the benchmarks decode and export.
#pragma once

#include <string>

namespace kalmo {

// A reqresponce.php reply of that many issues as the server sends it: status line, headers, start
// marker, records, stop marker. The same bytes on every run; built once per size.
const std::string& IssueReply(int records);

}  // namespace kalmo
