// What a request needs besides its pieces: the host as it may stand in the Host: line.
#pragma once

#include "runtime/text.h"

#include <optional>
#include <string>

namespace kalmo {

// True when the host can be resolved and written into a request as it is: 1 to 253 units of ASCII
// letters, digits, "-", "." and "_", or an IPv6 literal (hexadecimal digits, ":" and ".") without
// brackets. Anything else (blanks, CR, LF, other controls, non-ASCII letters, a port, brackets) would
// break the header or name another host than the one resolved: such hosts are refused before any
// request is built. A name with non-ASCII letters is given in its ASCII form ("xn--...").
bool IsSendableHost(WideView host);

// The value of the Host: line: the host itself, an IPv6 literal in brackets; none when the host is
// not sendable. BuildRecordsRequest and BuildStatementRequest give an empty request for such a host.
std::optional<std::string> HostFieldText(WideView host);

}  // namespace kalmo
