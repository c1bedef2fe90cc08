/*
 * Runs kalmo-cli. RunCli parses the global options, finds the command by name in kCommands, hands
 * it the remaining arguments and returns the process exit code. Each command first parses its own
 * arguments, then starts a Session with the password from the environment or standard input. It
 * then calls into the tracker layer to fetch records into the one shared ProgramStore, save,
 * delete, export or sign in, and maps the outcome to an ExitCode. Listings are built in an Output
 * buffer that is written in large pieces. Finish flushes that buffer before reporting the status,
 * so records that arrived are printed even when a reply was cut short.
 */
#include "cli/commands.h"

#include "cli/command_line.h"
#include "cli/console.h"
#include "cli/listing.h"
#include "tracker/app_management.h"
#include "tracker/export.h"
#include "tracker/issue_deletion.h"
#include "tracker/issue_saving.h"
#include "tracker/issue_select.h"
#include "tracker/messages.h"
#include "tracker/retrieval.h"
#include "tracker/sign_in.h"

#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>

namespace kalmo::cli {

namespace {

// Output writes once its buffer reaches 65,536 bytes.
constexpr size_t kFlushBytes = 1 << 16;

constexpr std::string_view kUsage =
    "Usage: kalmo-cli [--host H] [--port P] [--timeout S] COMMAND [OPTIONS]\n"
    "\n"
    "Talks to a Kalmo tracker server over HTTP. The password is taken from the environment variable\n"
    "KALMO_PASSWORD or, when it is not set, from the first line of standard input; never from an argument.\n"
    "\n"
    "Options:\n"
    "  --host H     the server's host name, IPv4 address or IPv6 address (default 127.0.0.1)\n"
    "  --port P     the server's port, 1 to 65535 (default 80)\n"
    "  --timeout S  the longest wait in seconds, decimals allowed, for the connection and for each\n"
    "               silence of the server while it replies (default 10 to connect, 30 while replying)\n"
    "  --help       this text\n"
    "\n"
    "Commands:\n";

constexpr std::string_view kFooter =
    "\n"
    "Output is UTF-8, one record per line, fields separated by TAB. In texts a backslash is written as\n"
    "\\\\, a line feed as \\n, a carriage return as \\r and a tab as \\t.\n"
    "\n"
    "Exit codes: 0 done; 1 the output could not be written; 2 bad usage or no password; 3 no connection;\n"
    "4 the reply was not an HTTP 200 reply; 5 the password was refused; 6 the reply was cut short (the\n"
    "records that arrived are printed or exported); 7 the server did not carry out a change; 8 a file\n"
    "could not be read or written (for sign-in: the settings were not saved); 9 no issue has that id.\n";

// The server of this run, with the texts the address points into.
struct Session {
    WideText host;
    int32_t port = 0;
    WideText password;
    ExchangeLimits limits;

    ServerAddress Address() const { return {host, port, password}; }
    // The port is turned into text anew on each call.
    ConnectionSettings Settings() const { return {host, IntToText(port), password}; }
};

// Lines collected and written in large pieces; a failed write is remembered and ends the writing.
struct Output {
    std::string buffer;
    bool failed = false;

    void FlushWhenFull() {
        if (buffer.size() >= kFlushBytes) Flush();
    }
    void Flush() {
        // After the first failed write, no further writes are tried. The buffer is still cleared,
        // so it stops growing.
        if (!failed && !buffer.empty()) failed = !WriteStandardOutput(buffer);
        buffer.clear();
    }
};

// The program's one store of records. It is never destroyed: releasing 100,000 records one by one at
// exit would cost a fifth of a listing's time, and the system takes the memory back at once.
RecordStore& ProgramStore() {
    static RecordStore* const store = new RecordStore;
    return *store;
}

int ReportUsage(std::string_view error) {
    WriteStandardError("kalmo-cli: " + std::string(error) + "\nTry \"kalmo-cli --help\".\n");
    return static_cast<int>(ExitCode::BadUsage);
}

// Standard input is read only when the environment gives no password. An empty password from
// either source is refused, with no fallback to the other.
std::optional<Session> StartSession(const GlobalOptions& options) {
    std::optional<WideText> password = PasswordFromEnvironment();
    if (!password) password = ReadPasswordLine();
    if (!password || password->empty()) {
        WriteStandardError(
            "kalmo-cli: no password: set KALMO_PASSWORD or give it on the first line of standard input.\n");
        return std::nullopt;
    }
    return Session{options.host, options.port, std::move(*password), options.limits};
}

// The exit code of a request that may have printed records, after its message.
int Finish(RequestStatus status, WideView message, Output& output) {
    // Flushing first puts the records ahead of the message. A failed output takes precedence over
    // the request's own status.
    output.Flush();
    if (!message.empty()) WriteStandardError(WideToUtf8(message) + "\n");
    if (output.failed) {
        WriteStandardError("kalmo-cli: the output could not be written.\n");
        return static_cast<int>(ExitCode::OutputFailed);
    }
    return static_cast<int>(ExitCodeFor(status));
}

// Declared here because the commands below call it, while kCommands, which it reads, is defined
// after them.
int PrintHelp();

int RunApps(const GlobalOptions& options, std::span<const WideText> arguments) {
    const Parsed<bool> help = ParseHelpOnly(arguments);
    // The value is empty only on a parse failure; true means --help was given.
    if (!help.value) return ReportUsage(help.error);
    if (*help.value) return PrintHelp();
    const std::optional<Session> session = StartSession(options);
    if (!session) return static_cast<int>(ExitCode::BadUsage);

    RecordStore& store = ProgramStore();
    // The application listing passes true and no select text; the issue listing passes false with
    // its select.
    const RequestStatus status = RequestRecords(store, session->Address(), true, {}, session->limits);
    Output output;
    // An incomplete reply still prints the records that arrived, and Finish then returns the
    // Incomplete exit code.
    if (status == RequestStatus::RequestOk || status == RequestStatus::RequestIncomplete) {
        for (const AppRecord& app : store.apps) {
            AppendAppLine(output.buffer, app);
            output.FlushWhenFull();
        }
    }
    return Finish(status, SignInMessage(status), output);
}

int RunIssues(const GlobalOptions& options, std::span<const WideText> arguments) {
    const Parsed<IssueQuery> query = ParseIssueQuery(arguments);
    if (!query.value) return ReportUsage(query.error);
    if (query.value->help) return PrintHelp();
    const std::optional<Session> session = StartSession(options);
    if (!session) return static_cast<int>(ExitCode::BadUsage);

    // The filter and the one-entry application list of --app together become the select text sent
    // to the server.
    const WideText select = BuildIssueSelect(query.value->filter, query.value->apps);
    RecordStore& store = ProgramStore();
    const RequestStatus status = RequestRecords(store, session->Address(), false, select, session->limits);
    Output output;
    if (status == RequestStatus::RequestOk || status == RequestStatus::RequestIncomplete) {
        for (const IssueRecord& issue : store.issues) {
            AppendIssueLine(output.buffer, issue);
            output.FlushWhenFull();
        }
    }
    return Finish(status, RetrievalMessage(status), output);
}

// Prints a message of the system on standard output (a success) or standard error (a failure).
void Say(WideView message, bool failure) {
    if (message.empty()) return;
    const std::string line = WideToUtf8(message) + "\n";
    if (failure)
        WriteStandardError(line);
    else
        WriteStandardOutput(line);
}

// Used by the application commands: on failure it prints the given message and returns
// NotCarriedOut.
int Outcome(bool done, WideView failureMessage) {
    if (done) return static_cast<int>(ExitCode::Done);
    Say(failureMessage, true);
    return static_cast<int>(ExitCode::NotCarriedOut);
}

// Exactly count plain arguments and nothing else.
bool TakePlain(std::span<const WideText> arguments, size_t count, std::vector<WideText>& plain,
               int& exitCode) {
    // The issue-field parser is reused, so --help and unknown options are handled as in the issue
    // commands. Any recognised field option is then refused, and the plain count must match
    // exactly. exitCode is set only when false is returned.
    const Parsed<IssueFields> fields = ParseIssueFields(arguments);
    if (!fields.value) {
        exitCode = ReportUsage(fields.error);
        return false;
    }
    const IssueFields& given = *fields.value;
    if (given.help) {
        exitCode = PrintHelp();
        return false;
    }
    const bool options = given.app || given.type || given.state || given.title || given.description ||
                         given.info || given.email || given.tags || given.stamp;
    if (options || given.plain.size() != count) {
        exitCode = ReportUsage(options ? "this command takes no options"
                                       : "this command takes " + std::to_string(count) + " argument(s)");
        return false;
    }
    plain = given.plain;
    return true;
}

// A text option's value: as given, or from the file after "@" (UTF-8, kept exactly); "@@" stands for "@".
std::optional<WideText> ResolveText(const WideText& given, std::string& error) {
    // Example: "@@x" becomes "@x", "@notes.txt" is read from that file, and "x" is returned as it
    // is.
    if (given.starts_with(u"@@")) return given.substr(1);
    if (!given.starts_with(u"@")) return given;
    // The path is built from the UTF-16 text after "@", with no conversion through UTF-8.
    const std::filesystem::path path(given.substr(1));
    std::ifstream file(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // A file that cannot be opened leaves the stream failed without end of file, and that is
    // reported as a read error.
    if (!file.good() && !file.eof()) {
        error = "cannot read the file \"" + WideToUtf8(given.substr(1)) + "\"";
        return std::nullopt;
    }
    WideText text = Utf8ToWide(bytes);
    // The text is accepted only if converting it back gives exactly the file's bytes. This is how
    // input that does not convert faithfully is caught.
    if (WideToUtf8(text) != bytes) {
        error = "the file \"" + WideToUtf8(given.substr(1)) + "\" is not UTF-8 text without zero bytes";
        return std::nullopt;
    }
    return text;
}

// Reads the @FILE texts and checks every text against the length the server keeps.
bool ResolveTexts(IssueFields& fields, int& exitCode) {
    struct Limited {
        std::optional<WideText> IssueFields::*field;
        const char* name;
        uint32_t limit;
    };
    static constexpr Limited kLimited[] = {
        {&IssueFields::title, "--title", kTitleLimit},
        {&IssueFields::description, "--description", kDescriptionLimit},
        {&IssueFields::info, "--info", kInfoLimit},
        {&IssueFields::email, "--email", kEmailLimit},
        {&IssueFields::tags, "--tags", kTagsLimit},
    };
    // Fields are handled in the table's order and stop at the first failure. A file error on
    // --title therefore hides any problem with a later field.
    for (const Limited& limited : kLimited) {
        std::optional<WideText>& text = fields.*(limited.field);
        if (!text) continue;
        std::string error;
        // The resolved text replaces the given one, so the length check and the save both see the
        // file's contents.
        text = ResolveText(*text, error);
        if (!text) {
            WriteStandardError("kalmo-cli: " + error + "\n");
            exitCode = static_cast<int>(ExitCode::FileFailed);
            return false;
        }
        // Length is counted in UTF-16 units after any file has been read, against the limit the
        // server keeps for that field.
        if (text->size() > limited.limit) {
            exitCode = ReportUsage(std::string(limited.name) + " is longer than " +
                                   std::to_string(limited.limit) + " UTF-16 units");
            return false;
        }
    }
    return true;
}

// The machine's local time, used when --date is absent. If localtime fails, a fixed stamp is
// returned instead.
TimeStamp Now() {
    const std::time_t now = std::time(nullptr);
    const std::tm* local = std::localtime(&now);
    if (!local) return TimeStamp{1970, 1, 1, 0, 0, 0};
    return TimeStamp{local->tm_year + 1900, local->tm_mon + 1, local->tm_mday,
                     local->tm_hour,        local->tm_min,     local->tm_sec};
}

int RunSignIn(const GlobalOptions& options, std::span<const WideText> arguments) {
    std::vector<WideText> plain;
    int exitCode = 0;
    // sign-in takes no arguments and no field options.
    if (!TakePlain(arguments, 0, plain, exitCode)) return exitCode;
    const SaveSettingsFunction save = SettingsSaver();
    // The saver is checked before the password is read, so a build without a settings file fails
    // without reading standard input.
    if (!save) {
        WriteStandardError(
            "kalmo-cli: this build keeps no settings file: sign-in needs the Windows program.\n");
        return static_cast<int>(ExitCode::BadUsage);
    }
    const std::optional<Session> session = StartSession(options);
    if (!session) return static_cast<int>(ExitCode::BadUsage);
    ConnectionSettings settings;
    const SignInOutcome outcome = SignIn(session->host, IntToText(session->port), session->password,
                                         ProgramStore(), settings, save, session->limits);
    for (const WideView message : outcome.messages) Say(message, true);
    if (!outcome.signedIn) return static_cast<int>(ExitCode::NotCarriedOut);
    // Messages after a successful sign-in mean the settings were not saved, and that case exits
    // with FileFailed.
    return static_cast<int>(outcome.messages.empty() ? ExitCode::Done : ExitCode::FileFailed);
}

// Runs an application command of count names: run gets the names and the session, and says whether the
// change was carried out and with which message it failed.
template <typename Run>
int RunAppCommand(const GlobalOptions& options, std::span<const WideText> arguments, size_t count,
                  Run&& run) {
    std::vector<WideText> names;
    int exitCode = 0;
    if (!TakePlain(arguments, count, names, exitCode)) return exitCode;
    const std::optional<Session> session = StartSession(options);
    if (!session) return static_cast<int>(ExitCode::BadUsage);
    // run returns whether the change was carried out, paired with the message to print when it was
    // not.
    const auto [done, failureMessage] = run(names, *session);
    return Outcome(done, failureMessage);
}

int RunAddApp(const GlobalOptions& options, std::span<const WideText> arguments) {
    return RunAppCommand(
        options, arguments, 1, [](const std::vector<WideText>& names, const Session& session) {
            return std::pair{AddApp(names[0], session.Settings(), session.limits), kAddAppFailedMessage};
        });
}

int RunDeleteApp(const GlobalOptions& options, std::span<const WideText> arguments) {
    return RunAppCommand(options, arguments, 1,
                         [](const std::vector<WideText>& names, const Session& session) {
                             return std::pair{DeleteApp(names[0], session.Settings(), session.limits),
                                              kDeleteAppFailedMessage};
                         });
}

int RunRenameApp(const GlobalOptions& options, std::span<const WideText> arguments) {
    return RunAppCommand(
        options, arguments, 2, [](const std::vector<WideText>& names, const Session& session) {
            const RenameOutcome outcome = RenameApp(names[0], names[1], session.Settings(), session.limits);
            // A rename counts as done exactly when its outcome carries no message; that message is
            // also the failure text.
            return std::pair{outcome.message.empty(), outcome.message};
        });
}

// The choices of a save from the given fields over the values they start from.
IssueChoices ChoicesOf(const IssueFields& fields, IssueChoices choices) {
    if (fields.type) choices.type = *fields.type;
    if (fields.state) choices.state = *fields.state;
    if (fields.title) choices.title = *fields.title;
    if (fields.description) choices.description = *fields.description;
    if (fields.info) choices.info = *fields.info;
    if (fields.email) choices.email = *fields.email;
    if (fields.tags) choices.tags = *fields.tags;
    if (fields.stamp) choices.stamp = *fields.stamp;
    return choices;
}

int ReportSave(const SaveOutcome& outcome) {
    Say(outcome.message, !outcome.saved);
    if (outcome.saved) return static_cast<int>(ExitCode::Done);
    // Only the message of a save the server did not carry out maps to NotCarriedOut. Any other
    // message of a failed save counts as bad usage.
    return static_cast<int>(outcome.message == kIssueNotSavedMessage ? ExitCode::NotCarriedOut
                                                                     : ExitCode::BadUsage);
}

int RunAddIssue(const GlobalOptions& options, std::span<const WideText> arguments) {
    Parsed<IssueFields> parsed = ParseIssueFields(arguments);
    if (!parsed.value) return ReportUsage(parsed.error);
    IssueFields& fields = *parsed.value;
    if (fields.help) return PrintHelp();
    // An issue to add is described by options alone, so plain arguments are refused.
    if (!fields.plain.empty()) return ReportUsage("add-issue takes options only");
    int exitCode = 0;
    if (!ResolveTexts(fields, exitCode)) return exitCode;
    const std::optional<Session> session = StartSession(options);
    if (!session) return static_cast<int>(ExitCode::BadUsage);

    // The application's name comes from the server's list, as the editor takes it from the store.
    RecordStore& store = ProgramStore();
    // Unlike the listings, an incomplete application list stops the command, because the
    // application is looked up in it.
    const RequestStatus status = RequestRecords(store, session->Address(), true, {}, session->limits);
    if (status != RequestStatus::RequestOk) {
        Output output;
        return Finish(status, SignInMessage(status), output);
    }
    IssueChoices start;
    // The stamp defaults to now; ChoicesOf replaces it when --date is given.
    start.stamp = Now();
    // --app gives an application id, but the choices hold its index in store.apps. An id missing
    // from the list, or no --app at all, leaves start.app at its default for SaveIssue to judge.
    for (size_t index = 0; fields.app && index < store.apps.size(); ++index) {
        if (store.apps[index].id == *fields.app) {
            start.app = static_cast<int32_t>(index);
            break;
        }
    }
    return ReportSave(
        SaveIssue(ChoicesOf(fields, start), nullptr, store, session->Settings(), session->limits));
}

int RunUpdateIssue(const GlobalOptions& options, std::span<const WideText> arguments) {
    Parsed<IssueFields> parsed = ParseIssueFields(arguments);
    if (!parsed.value) return ReportUsage(parsed.error);
    IssueFields& fields = *parsed.value;
    if (fields.help) return PrintHelp();
    if (fields.plain.size() != 1) return ReportUsage("update-issue takes one issue id");
    // The application cannot be changed here, so the field is refused before any connection is
    // made.
    if (fields.app) return ReportUsage("an issue keeps its application: --app cannot be changed");
    const int32_t id = TextToInt(WideView(fields.plain[0]));
    // An id is accepted only if it prints back as the same text, so forms such as "012" or "+5"
    // are refused whatever TextToInt makes of them.
    if (id <= 0 || IntToText(id) != fields.plain[0])
        return ReportUsage("update-issue takes an issue id, not \"" + WideToUtf8(fields.plain[0]) + "\"");
    int exitCode = 0;
    if (!ResolveTexts(fields, exitCode)) return exitCode;
    const std::optional<Session> session = StartSession(options);
    if (!session) return static_cast<int>(ExitCode::BadUsage);

    // Unchanged fields keep the stored values.
    RecordStore& store = ProgramStore();
    // After the check above the id is plain digits, so it can be joined into the statement text.
    const WideText select = u"select * from entrys where ID = " + IntToText(id);
    const RequestStatus status = RequestRecords(store, session->Address(), false, select, session->limits);
    if (status != RequestStatus::RequestOk) {
        Output output;
        return Finish(status, RetrievalMessage(status), output);
    }
    // A reply without rows means no issue has that id.
    if (store.issues.empty()) {
        WriteStandardError("kalmo-cli: no issue has the id " + std::to_string(id) + ".\n");
        return static_cast<int>(ExitCode::NotFound);
    }
    const IssueRecord& issue = store.issues.front();
    IssueChoices current;
    current.app = 0;
    current.type = issue.type;
    current.state = issue.state;
    current.title = issue.title;
    current.description = issue.description;
    current.info = issue.info;
    current.email = issue.email;
    current.tags = issue.tags;
    // The stored time stamp is kept unless --date is given.
    current.stamp = TimeStamp{issue.year, issue.month, issue.day, issue.hour, issue.minute, issue.second};
    return ReportSave(
        SaveIssue(ChoicesOf(fields, current), &issue, store, session->Settings(), session->limits));
}

int RunDeleteIssue(const GlobalOptions& options, std::span<const WideText> arguments) {
    const Parsed<IssueFields> parsed = ParseIssueFields(arguments);
    if (!parsed.value) return ReportUsage(parsed.error);
    if (parsed.value->help) return PrintHelp();
    const std::vector<WideText>& plain = parsed.value->plain;
    // Every argument must be a plain id: an option, with or without its value, makes the plain
    // count smaller than the argument count.
    if (plain.empty() || plain.size() != arguments.size()) return ReportUsage("delete-issue takes issue ids");
    std::vector<int32_t> ids;
    for (const WideText& text : plain) {
        const int32_t id = TextToInt(WideView(text));
        if (id <= 0 || IntToText(id) != text)
            return ReportUsage("delete-issue takes issue ids, not \"" + WideToUtf8(text) + "\"");
        ids.push_back(id);
    }
    const std::optional<Session> session = StartSession(options);
    if (!session) return static_cast<int>(ExitCode::BadUsage);
    // An empty message means every id was deleted; otherwise deleted[i] tells which ones went
    // through.
    const DeletionOutcome outcome = DeleteIssues(ids, session->Settings(), session->limits);
    if (outcome.message.empty()) return static_cast<int>(ExitCode::Done);
    std::string failed = "kalmo-cli: not deleted:";
    for (size_t i = 0; i < ids.size(); ++i) {
        if (outcome.deleted[i]) continue;
        failed += ' ';
        failed += std::to_string(ids[i]);
    }
    Say(outcome.message, true);
    WriteStandardError(failed + "\n");
    return static_cast<int>(ExitCode::NotCarriedOut);
}

int RunExport(const GlobalOptions& options, std::span<const WideText> arguments) {
    // The file must come first, so a first argument starting with "--" is either --help or a usage
    // error.
    if (arguments.empty() || arguments[0].starts_with(u"--")) {
        if (!arguments.empty() && arguments[0] == u"--help") return PrintHelp();
        return ReportUsage("export takes the file first, then the options of issues");
    }
    const Parsed<IssueQuery> query = ParseIssueQuery(arguments.subspan(1));
    if (!query.value) return ReportUsage(query.error);
    if (query.value->help) return PrintHelp();
    const std::optional<Session> session = StartSession(options);
    if (!session) return static_cast<int>(ExitCode::BadUsage);

    RecordStore& store = ProgramStore();
    // Unlike the issues listing, this fetch goes through FetchIssues with the connection settings.
    const RequestStatus status =
        FetchIssues(store, query.value->filter, query.value->apps, session->Settings(), session->limits);
    Output output;
    // Nothing was fetched: an empty file would look like an empty result.
    if (status != RequestStatus::RequestOk && status != RequestStatus::RequestIncomplete)
        return Finish(status, RetrievalMessage(status), output);
    // An incomplete fetch is still exported; its message and exit code follow through Finish.
    if (!ExportIssues(arguments[0], store)) {
        Say(kExportFailedMessage, true);
        return static_cast<int>(ExitCode::FileFailed);
    }
    return Finish(status, RetrievalMessage(status), output);
}

// A command: its name, its lines of the help text, and what runs it with its own arguments.
struct Command {
    std::string_view name;
    std::string_view help;
    int (*run)(const GlobalOptions& options, std::span<const WideText> arguments);
};

// The order here is the order of the help text, and RunCli takes the first entry whose name
// matches.
constexpr Command kCommands[] = {
    {"apps",
     "  apps\n"
     "      Lists the applications: id TAB name.\n",
     RunApps},
    {"issues",
     "  issues [--app ID] [--type N] [--state N] [--email PATTERN] [--tags PATTERN] [--from Y-M-D]\n"
     "         [--to Y-M-D]\n"
     "      Lists the issues that match every option given, ordered by type, state and newest first:\n"
     "      id, application id, application name, type, state, title, description, info, e-mail, tags\n"
     "      and time stamp (YYYY-MM-DD HH:MM:SS), TAB-separated.\n"
     "      --app ID       the application's id, as \"apps\" lists it (no list is fetched to check it)\n"
     "      --type N       0 Bug, 1 Suggestion, 2 New Feature, 3 Info\n"
     "      --state N      0 Unattended, 1 Acknowledged, 2 Resolved\n"
     "      --email, --tags  SQL LIKE patterns: % matches any text, _ any one character, every other\n"
     "                     character itself (default: everything; the reference server ignores case)\n"
     "      --from, --to   the first and the last day, both included (default 1000-1-1 to 9999-12-31)\n",
     RunIssues},
    {"sign-in",
     "  sign-in\n"
     "      Signs in with --host, --port and the password as the program does, and saves them in config.ini\n"
     "      beside kalmo-cli (the Windows build only), where the program beside it reads them.\n",
     RunSignIn},
    {"add-app",
     "  add-app NAME\n"
     "      Adds an application.\n",
     RunAddApp},
    {"rename-app",
     "  rename-app OLD NEW\n"
     "      Renames an application and the name its issues carry.\n",
     RunRenameApp},
    {"delete-app",
     "  delete-app NAME\n"
     "      Deletes the application of exactly that name and every issue of it.\n",
     RunDeleteApp},
    {"add-issue",
     "  add-issue --app ID --type N --state N --title T [--description D] [--info I] [--email E]\n"
     "            [--tags G] [--date \"Y-M-D H:M:S\"]\n"
     "      Adds an issue to the application of that id; the date defaults to now. A text given as @FILE\n"
     "      is read from the file (UTF-8, line breaks kept); @@ stands for a text beginning with @.\n"
     "      Limits: title, e-mail and tags 100, description and info 300 UTF-16 units.\n",
     RunAddIssue},
    {"update-issue",
     "  update-issue ID [--type N] [--state N] [--title T] [--description D] [--info I] [--email E]\n"
     "               [--tags G] [--date \"Y-M-D H:M:S\"]\n"
     "      Changes the fields given; the others keep their stored values. The application stays.\n",
     RunUpdateIssue},
    {"delete-issue",
     "  delete-issue ID...\n"
     "      Deletes the issues, one statement each, and names those that could not be deleted.\n",
     RunDeleteIssue},
    {"export",
     "  export FILE [the options of issues]\n"
     "      Writes the issues that match to FILE: UTF-16LE with a byte-order mark, a header line, one\n"
     "      line per issue, fields separated by backticks. An earlier FILE is replaced only by a whole "
     "one.\n",
     RunExport},
};

int PrintHelp() {
    std::string text(kUsage);
    for (const Command& command : kCommands) text += command.help;
    text += kFooter;
    // Help exits with Done, or with OutputFailed when standard output cannot be written.
    return static_cast<int>(WriteStandardOutput(text) ? ExitCode::Done : ExitCode::OutputFailed);
}

}  // namespace

// Each listed status has its own exit code; any value outside the listed cases falls to BadReply.
ExitCode ExitCodeFor(RequestStatus status) {
    switch (status) {
        case RequestStatus::RequestOk:
            return ExitCode::Done;
        case RequestStatus::RequestNoConnection:
            return ExitCode::NoConnection;
        case RequestStatus::RequestBadReply:
            return ExitCode::BadReply;
        case RequestStatus::RequestPasswordRefused:
            return ExitCode::PasswordRefused;
        case RequestStatus::RequestIncomplete:
            return ExitCode::Incomplete;
    }
    return ExitCode::BadReply;
}

int RunCli(std::span<const WideText> arguments) {
    const Parsed<CommandLine> line = ParseCommandLine(arguments);
    if (!line.value) return ReportUsage(line.error);
    if (line.value->help) return PrintHelp();
    for (const Command& command : kCommands) {
        // The command name is compared as UTF-8 text, exactly and with case kept.
        if (WideToUtf8(line.value->command) == command.name)
            return command.run(line.value->global, line.value->arguments);
    }
    return ReportUsage("unknown command \"" + WideToUtf8(line.value->command) + "\"");
}

}  // namespace kalmo::cli
