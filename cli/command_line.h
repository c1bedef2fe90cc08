// Reading the command line of kalmo-cli: the options before the command and each command's own.
#pragma once

#include "protocol/records.h"
#include "protocol/server_exchange.h"
#include "runtime/text.h"
#include "tracker/issue_saving.h"
#include "tracker/issue_select.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kalmo::cli {

inline constexpr WideView kDefaultHost = u"127.0.0.1";
inline constexpr int32_t kDefaultPort = 80;
// The widest range the server's date-time column holds.
inline constexpr FilterDate kEarliestDate{1000, 1, 1};
inline constexpr FilterDate kLatestDate{9999, 12, 31};

// A parsed value, or the message that says what is wrong with the command line.
template <typename T>
struct Parsed {
    std::optional<T> value;
    std::string error;
};

struct GlobalOptions {
    WideText host{kDefaultHost};
    int32_t port = kDefaultPort;
    ExchangeLimits limits;
};

struct CommandLine {
    GlobalOptions global;
    bool help = false;
    WideText command;                 // empty when help is asked for
    std::vector<WideText> arguments;  // what follows the command
};

// [--host H] [--port P] [--timeout S] [--help] COMMAND ARGUMENTS...; "--name value" or "--name=value".
Parsed<CommandLine> ParseCommandLine(std::span<const WideText> arguments);

// What the issues command asks for: the filter and the application list its index refers to.
struct IssueQuery {
    IssueFilter filter;
    std::vector<AppRecord> apps;  // holds the one application of --app
    bool help = false;
};

// [--app ID] [--type N] [--state N] [--email PATTERN] [--tags PATTERN] [--from Y-M-D] [--to Y-M-D]
Parsed<IssueQuery> ParseIssueQuery(std::span<const WideText> arguments);

// The fields of add-issue and update-issue as given; each is none when its option is absent. A text
// beginning with "@" names a file to read it from ("@@" stands for a text beginning with "@"); it is
// kept unread here.
struct IssueFields {
    std::optional<int32_t> app;
    std::optional<int32_t> type;
    std::optional<int32_t> state;
    std::optional<WideText> title;
    std::optional<WideText> description;
    std::optional<WideText> info;
    std::optional<WideText> email;
    std::optional<WideText> tags;
    std::optional<TimeStamp> stamp;
    std::vector<WideText> plain;  // the arguments that are no option
    bool help = false;
};

// --app ID --type N --state N --title T --description D --info I --email E --tags G --date "Y-M-D H:M:S".
// A type or state outside its range is kept: saving reports it with its own message.
Parsed<IssueFields> ParseIssueFields(std::span<const WideText> arguments);

// Commands without options accept only --help.
Parsed<bool> ParseHelpOnly(std::span<const WideText> arguments);

}  // namespace kalmo::cli
