// One request to the tracker server and its reply: the request texts of the three scripts, the
// percent-encoding of statements, and the outcome of a reply.
#pragma once

#include "protocol/records.h"
#include "runtime/text.h"

#include <cstdint>
#include <string>

namespace kalmo {

enum class RequestStatus : int32_t {
    RequestOk = 0,
    RequestNoConnection = 1,
    RequestBadReply = 2,
    RequestPasswordRefused = 3,
    // The reply ended (closed or stalled) before its stop marker: the records received are kept.
    RequestIncomplete = 4,
};

// Bounded waits of one exchange, in milliseconds.
struct ExchangeLimits {
    int32_t connectMs = 10000;
    int32_t receiveMs = 30000;  // the longest silence while a reply is awaited
};

struct ServerAddress {
    WideView host;
    int32_t port = 0;
    WideView password;
};

inline constexpr std::string_view kStatusOk = "HTTP/1.1 200 OK";
inline constexpr std::string_view kStopMarker = "\x1E--DaTaReCORDstoP--";
inline constexpr std::string_view kStartMarker = "\x1E--DaTaReCORDstarT--";
inline constexpr std::string_view kPasswordErrorMarker =
    "\x1E"
    "ERRPASS\r\n";
inline constexpr std::string_view kSuccessMarker = "\x1E--Ok_oK--\r\n";
inline constexpr std::string_view kFailureMarker = "\x1E--ERR_ERR--\r\n";

// The escape of one code unit ("%2F"), or empty when the unit passes unchanged.
WideText PercentEscape(char16_t unit);
// UTF-8 bytes of the text, every byte outside A-Z a-z 0-9 - . _ ~ and the blank written as %XX;
// a surrogate pair is one 4-byte sequence, a lone surrogate U+FFFD. Blanks are left to EncodeSpaces.
WideText PercentEncode(WideView text);
WideText EncodeSpaces(WideView text);

// The request bytes for retapps.php (wantApps) or reqresponce.php with the statement.
std::string BuildRecordsRequest(const ServerAddress& server, bool wantApps, WideView statement);
// The request bytes for execq.php; the statement has been percent-encoded by the caller.
std::string BuildStatementRequest(const ServerAddress& server, WideView encodedStatement);

// Fetches the application list (wantApps) or the rows of a select into the store. Only RequestOk and
// RequestIncomplete replace the requested list; every other status leaves both lists unchanged.
RequestStatus RequestRecords(RecordStore& store, const ServerAddress& server, bool wantApps,
                             WideView statement, const ExchangeLimits& limits = {});

// Runs one change statement (already percent-encoded); true when the server answers the success marker.
bool RunStatement(WideView encodedStatement, const ServerAddress& server, const ExchangeLimits& limits = {});

}  // namespace kalmo
