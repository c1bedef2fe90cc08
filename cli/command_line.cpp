/*
 * Turns the program's UTF-16 arguments into parsed option sets: the global options and command
 * name, the issues filter, the fields of add-issue and update-issue, and the help-only check. Each
 * parser drives an OptionWalker. The walker splits every argument through ReadOption into a name,
 * an optional inline value and the raw text, and pulls a missing value from the following
 * argument. Numbers, seconds and dates go through small parsers that return nothing on any
 * malformed or out-of-range text. Every failure comes back as a Parsed with an empty value and a
 * message.
 */
#include "cli/command_line.h"

#include "protocol/request_text.h"

namespace kalmo::cli {

namespace {

// The upper bound of --timeout: one hour in milliseconds.
constexpr int32_t kLongestTimeoutMs = 3600 * 1000;

// One "--name value" or "--name=value" option, or a plain argument (name empty).
struct Option {
    WideView name;
    std::optional<WideView> inlineValue;
    WideView text;
};

Option ReadOption(WideView argument) {
    // Names need at least one character after the two dashes. A bare "--", a single-dash "-x" or
    // anything else comes back as a plain argument with an empty name.
    if (argument.size() < 3 || argument.substr(0, 2) != u"--") return {{}, std::nullopt, argument};
    // Only the first "=" splits, so "--tags=a=b" has the value "a=b". "--host=" gives an empty
    // inline value, which still counts as given.
    const size_t equals = argument.find(u'=');
    if (equals == WideView::npos) return {argument, std::nullopt, argument};
    return {argument.substr(0, equals), argument.substr(equals + 1), argument};
}

// Walks the arguments one option at a time.
struct OptionWalker {
    std::span<const WideText> arguments;
    size_t next = 0;
    std::string error;

    bool Done() const { return next >= arguments.size(); }
    Option Take() { return ReadOption(arguments[next++]); }

    // The value of an option that needs one: after "=" or the next argument.
    std::optional<WideView> ValueOf(const Option& option) {
        if (option.inlineValue) return option.inlineValue;
        // On a missing value the message is kept on the walker, and the caller returns it.
        if (Done()) {
            error = WideToUtf8(option.name) + " needs a value";
            return std::nullopt;
        }
        // The next argument is taken as the value whatever it looks like, so "--host --port" sets
        // the host to "--port".
        return WideView{arguments[next++]};
    }
};

std::optional<int64_t> ParseWhole(WideView text) {
    // Ten digits at most stay far below the int64_t limit, so the loop cannot overflow. An empty
    // text, a sign or any non-digit gives nothing.
    if (text.empty() || text.size() > 10) return std::nullopt;
    int64_t value = 0;
    for (char16_t unit : text) {
        if (unit < u'0' || unit > u'9') return std::nullopt;
        value = value * 10 + (unit - u'0');
    }
    return value;
}

std::optional<int32_t> ParseInRange(WideView text, int64_t lowest, int64_t highest) {
    const std::optional<int64_t> value = ParseWhole(text);
    if (!value || *value < lowest || *value > highest) return std::nullopt;
    // Every caller passes bounds inside int32_t, so the cast keeps the value.
    return static_cast<int32_t>(*value);
}

// Seconds with up to three decimals, as milliseconds.
std::optional<int32_t> ParseSeconds(WideView text) {
    // Example: "2.5" splits into "2" and "5", and scale drops from 1000 to 100, giving 2500 ms.
    // ".25" counts as 0 seconds and 250 ms. "5." (empty fraction) and "1.2345" (four decimals) are
    // refused.
    const size_t point = text.find(u'.');
    const WideView whole = text.substr(0, point);
    const WideView fraction = point == WideView::npos ? WideView{} : text.substr(point + 1);
    if (point != WideView::npos && (fraction.empty() || fraction.size() > 3)) return std::nullopt;
    // An empty whole part is allowed only before a fraction. A wholly empty text reaches
    // ParseWhole and fails there.
    const std::optional<int64_t> seconds = whole.empty() && !fraction.empty() ? 0 : ParseWhole(whole);
    const std::optional<int64_t> thousandths = fraction.empty() ? 0 : ParseWhole(fraction);
    if (!seconds || !thousandths) return std::nullopt;
    int64_t scale = 1000;
    for (size_t i = 0; i < fraction.size(); ++i) scale /= 10;
    const int64_t ms = *seconds * 1000 + *thousandths * scale;
    // Zero, as in "0" or "0.000", is refused, and so is anything above an hour.
    if (ms < 1 || ms > kLongestTimeoutMs) return std::nullopt;
    return static_cast<int32_t>(ms);
}

bool IsLeapYear(int32_t year) {
    // Gregorian rule: years divisible by 100 are leap years only when also divisible by 400.
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int32_t DaysInMonth(int32_t year, int32_t month) {
    constexpr int32_t kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // month must be 1 to 12, which ParseDate checks before calling this.
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Year-month-day of a real calendar day in the years 1000 to 9999.
std::optional<FilterDate> ParseDate(WideView text) {
    // Two dashes are needed. A leading dash leaves the year empty, and a third dash ends up inside
    // the day part, which then fails as a non-digit.
    const size_t first = text.find(u'-');
    const size_t second = first == WideView::npos ? WideView::npos : text.find(u'-', first + 1);
    if (second == WideView::npos) return std::nullopt;
    // Only digit count and range are checked, so leading zeros pass: a month of "02" reads as 2.
    const auto year = ParseInRange(text.substr(0, first), kEarliestDate.year, kLatestDate.year);
    const auto month = ParseInRange(text.substr(first + 1, second - first - 1), 1, 12);
    if (!year || !month) return std::nullopt;
    // The day range depends on the parsed year and month: February allows 29 days only in a leap
    // year.
    const auto day = ParseInRange(text.substr(second + 1), 1, DaysInMonth(*year, *month));
    if (!day) return std::nullopt;
    return FilterDate{*year, *month, *day};
}

std::string Quoted(WideView text) {
    std::string quoted(1, '"');
    quoted += WideToUtf8(text);
    quoted += '"';
    return quoted;
}

// An IPv6 literal may be written in brackets as in a URL; the bare form is what gets resolved.
WideText UnbracketedHost(WideView host) {
    // Only one pair of outer brackets is removed. A single bracket stays in the host text.
    if (host.size() >= 2 && host.front() == u'[' && host.back() == u']')
        return WideText(host.substr(1, host.size() - 2));
    return WideText(host);
}

// The value is left empty, which is how every caller tells a failure from a result.
template <typename T>
Parsed<T> Failure(std::string error) {
    return {std::nullopt, std::move(error)};
}

}  // namespace

// Global options are read until the first plain argument, which becomes the command. Every later
// argument, options included, is handed on untouched for the command's own parser. Reaching the
// end without a command is a failure, even after valid options.
Parsed<CommandLine> ParseCommandLine(std::span<const WideText> arguments) {
    CommandLine line;
    OptionWalker walker{arguments, 0, {}};
    while (!walker.Done()) {
        const Option option = walker.Take();
        if (option.name.empty()) {
            // A plain argument starting with "-", such as "-h" or a bare "--", is refused rather
            // than taken as a command name.
            if (!option.text.empty() && option.text.front() == u'-')
                return Failure<CommandLine>("unknown option " + Quoted(option.text));
            line.command = option.text;
            line.arguments.assign(arguments.begin() + walker.next, arguments.end());
            return {std::move(line), {}};
        }
        // "--help=x" carries an inline value, so it falls through to the unknown-option error.
        if (option.name == u"--help" && !option.inlineValue) {
            line.help = true;
            return {std::move(line), {}};
        }
        if (option.name != u"--host" && option.name != u"--port" && option.name != u"--timeout")
            return Failure<CommandLine>("unknown option " + Quoted(option.text));
        const std::optional<WideView> value = walker.ValueOf(option);
        if (!value) return Failure<CommandLine>(walker.error);
        // A later --host, --port or --timeout overwrites an earlier one.
        if (option.name == u"--host") {
            // The brackets are removed before the check and before storing, while the error
            // message quotes the value as given.
            line.global.host = UnbracketedHost(*value);
            if (!IsSendableHost(line.global.host))
                return Failure<CommandLine>(
                    "the host " + Quoted(*value) +
                    " cannot be used: give a name of ASCII letters, digits, \"-\", \".\" and \"_\" (a name "
                    "with "
                    "other letters in its xn-- form), an IPv4 address or an IPv6 address");
        } else if (option.name == u"--port") {
            const std::optional<int32_t> port = ParseInRange(*value, 1, 65535);
            if (!port)
                return Failure<CommandLine>("the port must be a number from 1 to 65535, not " +
                                            Quoted(*value));
            line.global.port = *port;
        } else {
            const std::optional<int32_t> ms = ParseSeconds(*value);
            if (!ms)
                return Failure<CommandLine>(
                    "the timeout must be a number of seconds from 0.001 to 3600, not " + Quoted(*value));
            // One timeout sets both the connect limit and the receive limit.
            line.global.limits.connectMs = *ms;
            line.global.limits.receiveMs = *ms;
        }
    }
    return Failure<CommandLine>("no command given");
}

// Every option is optional, and repeats overwrite. A plain argument has an empty name, matches
// none of the known names, and is reported as an unknown option.
Parsed<IssueQuery> ParseIssueQuery(std::span<const WideText> arguments) {
    IssueQuery query;
    IssueFilter& filter = query.filter;
    // Every box starts on "All"; the application box lists the one application of --app.
    filter.app = {0, 1};
    // --type and --state later change only the selected member, so the other member of each pair
    // stays as set here.
    filter.type = {4, 5};
    filter.state = {3, 4};
    filter.from = kEarliestDate;
    filter.to = kLatestDate;

    OptionWalker walker{arguments, 0, {}};
    while (!walker.Done()) {
        const Option option = walker.Take();
        if (option.name == u"--help" && !option.inlineValue) {
            query.help = true;
            return {std::move(query), {}};
        }
        const bool known = option.name == u"--app" || option.name == u"--type" || option.name == u"--state" ||
                           option.name == u"--email" || option.name == u"--tags" ||
                           option.name == u"--from" || option.name == u"--to";
        if (!known) return Failure<IssueQuery>("unknown issues option " + Quoted(option.text));
        const std::optional<WideView> value = walker.ValueOf(option);
        if (!value) return Failure<IssueQuery>(walker.error);

        if (option.name == u"--app") {
            const std::optional<int32_t> id = ParseInRange(*value, 0, INT32_MAX);
            if (!id) return Failure<IssueQuery>("--app takes an application id, not " + Quoted(*value));
            // The id is not checked against the server here. The one-entry list carries it with an
            // empty name for the select text to use.
            query.apps = {AppRecord{*id, {}}};
            filter.app = {0, 2};
        } else if (option.name == u"--type") {
            const std::optional<int32_t> type = ParseInRange(*value, 0, 3);
            if (!type) return Failure<IssueQuery>("--type takes 0 to 3, not " + Quoted(*value));
            filter.type.selected = *type;
        } else if (option.name == u"--state") {
            const std::optional<int32_t> state = ParseInRange(*value, 0, 2);
            if (!state) return Failure<IssueQuery>("--state takes 0 to 2, not " + Quoted(*value));
            filter.state.selected = *state;
        } else if (option.name == u"--email") {
            filter.email = *value;
        } else if (option.name == u"--tags") {
            filter.tags = *value;
        } else {
            const std::optional<FilterDate> date = ParseDate(*value);
            if (!date)
                return Failure<IssueQuery>(WideToUtf8(option.name) +
                                           " takes a day as year-month-day (1000-1-1 to "
                                           "9999-12-31), not " +
                                           Quoted(*value));
            (option.name == u"--from" ? filter.from : filter.to) = *date;
        }
    }
    return {std::move(query), {}};
}

// Unlike the other parsers, this one collects plain arguments instead of refusing them, so each
// caller decides how many it takes. Options and plain arguments may be mixed in any order, and a
// repeated option overwrites.
Parsed<IssueFields> ParseIssueFields(std::span<const WideText> arguments) {
    IssueFields fields;
    OptionWalker walker{arguments, 0, {}};
    while (!walker.Done()) {
        const Option option = walker.Take();
        if (option.name.empty()) {
            fields.plain.emplace_back(option.text);
            continue;
        }
        if (option.name == u"--help" && !option.inlineValue) {
            fields.help = true;
            return {std::move(fields), {}};
        }
        struct TextOption {
            WideView name;
            std::optional<WideText> IssueFields::*field;
        };
        static constexpr TextOption kTexts[] = {
            {u"--title", &IssueFields::title}, {u"--description", &IssueFields::description},
            {u"--info", &IssueFields::info},   {u"--email", &IssueFields::email},
            {u"--tags", &IssueFields::tags},
        };
        const TextOption* text = nullptr;
        for (const TextOption& candidate : kTexts) {
            // The names in kTexts are distinct, so at most one entry matches.
            if (candidate.name == option.name) text = &candidate;
        }
        const bool known = text || option.name == u"--app" || option.name == u"--type" ||
                           option.name == u"--state" || option.name == u"--date";
        if (!known) return Failure<IssueFields>("unknown option " + Quoted(option.text));
        const std::optional<WideView> value = walker.ValueOf(option);
        if (!value) return Failure<IssueFields>(walker.error);

        if (text) {
            // The text is stored as given; an "@" form is kept for the command to resolve.
            fields.*(text->field) = WideText(*value);
        } else if (option.name == u"--app") {
            const std::optional<int32_t> id = ParseInRange(*value, 0, INT32_MAX);
            if (!id) return Failure<IssueFields>("--app takes an application id, not " + Quoted(*value));
            fields.app = *id;
        } else if (option.name == u"--date") {
            // The day comes before the first blank and the time after it. The time needs two
            // colons: the hour before the first, the minute between them and the second after the
            // last. "Y-M-D 3:4", a time without colons, or a missing blank leaves hour, minute and
            // second empty, so the whole value fails.
            const size_t blank = value->find(u' ');
            const std::optional<FilterDate> day = ParseDate(value->substr(0, blank));
            std::optional<int32_t> hour, minute, second;
            if (blank != WideView::npos) {
                const WideView time = value->substr(blank + 1);
                const size_t first = time.find(u':');
                const size_t last = time.rfind(u':');
                if (first != WideView::npos && last != first) {
                    hour = ParseInRange(time.substr(0, first), 0, 23);
                    minute = ParseInRange(time.substr(first + 1, last - first - 1), 0, 59);
                    second = ParseInRange(time.substr(last + 1), 0, 59);
                }
            }
            if (!day || !hour || !minute || !second)
                return Failure<IssueFields>(
                    "--date takes \"year-month-day hour:minute:second\" (1000-1-1 0:0:0 to 9999-12-31 "
                    "23:59:59), not " +
                    Quoted(*value));
            fields.stamp = TimeStamp{day->year, day->month, day->day, *hour, *minute, *second};
        } else {
            // Anything that is no number in range counts as no choice.
            const std::optional<int32_t> number = ParseInRange(*value, 0, option.name == u"--type" ? 3 : 2);
            (option.name == u"--type" ? fields.type : fields.state) = number.value_or(-1);
        }
    }
    return {std::move(fields), {}};
}

// Only no arguments, or exactly one "--help", pass. Anything else reports its first argument, even
// when "--help" comes later.
Parsed<bool> ParseHelpOnly(std::span<const WideText> arguments) {
    if (arguments.empty()) return {false, {}};
    if (arguments.size() == 1 && arguments[0] == u"--help") return {true, {}};
    return Failure<bool>("unexpected argument " + Quoted(arguments[0]));
}

}  // namespace kalmo::cli
