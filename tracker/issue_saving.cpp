/*
 * Validates what the issue editor holds, builds an SQL insert or update statement from it, and
 * sends that statement percent-encoded to the server at the settings' address. SaveIssue is the
 * entry point: ValidateIssueChoices must return empty before InsertIssue or UpdateIssue runs, and
 * the outcome carries the message for the user. The builders cut each text to its column limit
 * before escaping it, and write the time stamp with TimeStampText.
 */
#include "tracker/issue_saving.h"

#include "protocol/statement_text.h"
#include "tracker/messages.h"
#include "tracker/sign_in.h"

namespace kalmo {
namespace {

WideText Escaped(WideView text, uint32_t limit) {
    // The cut comes before escaping, so the limit counts typed characters, and the escaped result
    // can be longer than the limit; a text shorter than the limit is kept whole.
    return EscapeSqlText(text.substr(0, limit));
}

bool IsChoice(int32_t index, int32_t count) {
    // Accepts 0 to count - 1, so -1 (nothing selected) always fails, and a count of zero rejects
    // every index.
    return index >= 0 && index < count;
}

}  // namespace

WideText TimeStampText(const TimeStamp& stamp) {
    WideText text = IntToText(stamp.year);
    text += u'-';
    text += IntToText(stamp.month);
    text += u'-';
    text += IntToText(stamp.day);
    text += u' ';
    text += IntToText(stamp.hour);
    text += u':';
    text += IntToText(stamp.minute);
    text += u':';
    text += IntToText(stamp.second);
    return text;
}

WideView ValidateIssueChoices(const IssueChoices& choices, const IssueRecord* edited,
                              const RecordStore& store) {
    // For an edited issue only index 0 passes. For a new issue any store application may be
    // chosen, and an empty store fails every index with the application message.
    const int32_t apps = edited ? 1 : static_cast<int32_t>(store.apps.size());
    if (!IsChoice(choices.app, apps)) return kSelectAppMessage;
    // The counts 4 and 3 match the four type texts and the three state texts the boxes are filled
    // from.
    if (!IsChoice(choices.type, 4)) return kSelectTypeMessage;
    if (!IsChoice(choices.state, 3)) return kSelectStateMessage;
    return {};
}

WideText BuildInsertStatement(const IssueChoices& choices, const AppRecord& app) {
    // The ID is NULL so that the server assigns it; the application's id and its name are both
    // stored in the new row.
    WideText statement =
        u"INSERT INTO `entrys` (`ID`, `app`, `appname`, `type`, `state`, `title`, `description`, `info`, "
        u"`email`, `tags` , `tstamp`) VALUES (NULL, ";
    statement += IntToText(app.id);
    statement += u" , '";
    statement += Escaped(app.name, kAppNameLimit);
    statement += u"' , ";
    statement += IntToText(choices.type);
    statement += u" , ";
    statement += IntToText(choices.state);
    statement += u", '";
    statement += Escaped(choices.title, kTitleLimit);
    statement += u"' , '";
    statement += Escaped(choices.description, kDescriptionLimit);
    statement += u"' , '";
    statement += Escaped(choices.info, kInfoLimit);
    statement += u"' , '";
    statement += Escaped(choices.email, kEmailLimit);
    statement += u"' , '";
    statement += Escaped(choices.tags, kTagsLimit);
    statement += u"' , '";
    statement += TimeStampText(choices.stamp);
    statement += u"')";
    return statement;
}

WideText BuildUpdateStatement(const IssueChoices& choices, const IssueRecord& edited) {
    // An update leaves the application as it was; only the type, state, texts and time stamp are
    // rewritten, in the row whose ID is the edited record's.
    WideText statement = u"UPDATE `entrys` SET  type = ";
    statement += IntToText(choices.type);
    statement += u" , state = ";
    statement += IntToText(choices.state);
    statement += u" , title = '";
    statement += Escaped(choices.title, kTitleLimit);
    statement += u"' , description = '";
    statement += Escaped(choices.description, kDescriptionLimit);
    statement += u"' , info = '";
    statement += Escaped(choices.info, kInfoLimit);
    statement += u"' , email = '";
    statement += Escaped(choices.email, kEmailLimit);
    statement += u"' , tags = '";
    statement += Escaped(choices.tags, kTagsLimit);
    statement += u"' , tstamp = '";
    statement += TimeStampText(choices.stamp);
    statement += u"' where ID = ";
    statement += IntToText(edited.id);
    statement += u";";
    return statement;
}

bool InsertIssue(const IssueChoices& choices, const RecordStore& store, const ConnectionSettings& settings,
                 const ExchangeLimits& limits) {
    // Checked again because InsertIssue can be called without SaveIssue; an out-of-range index
    // returns false without any request.
    if (!IsChoice(choices.app, static_cast<int32_t>(store.apps.size()))) return false;
    const WideText statement = BuildInsertStatement(choices, store.apps[static_cast<size_t>(choices.app)]);
    return RunStatement(PercentEncode(statement), AddressOf(settings), limits);
}

bool UpdateIssue(const IssueChoices& choices, const IssueRecord& edited, const ConnectionSettings& settings,
                 const ExchangeLimits& limits) {
    return RunStatement(PercentEncode(BuildUpdateStatement(choices, edited)), AddressOf(settings), limits);
}

SaveOutcome SaveIssue(const IssueChoices& choices, const IssueRecord* edited, const RecordStore& store,
                      const ConnectionSettings& settings, const ExchangeLimits& limits) {
    // A failed check returns unsaved with that check's message, and nothing is sent.
    if (const WideView problem = ValidateIssueChoices(choices, edited, store); !problem.empty())
        return {false, problem};
    // A non-null edited record selects the update path; the store is then used only by validation.
    const bool saved = edited ? UpdateIssue(choices, *edited, settings, limits)
                              : InsertIssue(choices, store, settings, limits);
    return {saved, saved ? kIssueSavedMessage : kIssueNotSavedMessage};
}

}  // namespace kalmo
