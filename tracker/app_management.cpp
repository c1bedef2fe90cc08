/*
 * Builds SQL statements for adding, deleting and renaming applications and sends them to the
 * tracker server. Every Build function places the names, escaped by EscapeSqlText, between single
 * quotes, and Run percent-encodes the statement and sends it to the address formed from the
 * settings. DeleteApp and RenameApp each send two statements in a fixed order, the apps row first
 * and the issues' appname in entrys second, and the second only when the first ran.
 */
#include "tracker/app_management.h"

#include "protocol/statement_text.h"
#include "tracker/messages.h"
#include "tracker/sign_in.h"

namespace kalmo {
namespace {

bool Run(const WideText& statement, const ConnectionSettings& settings, const ExchangeLimits& limits) {
    // The whole statement, quotes and backticks included, is percent-encoded before RunStatement
    // sends it.
    return RunStatement(PercentEncode(statement), AddressOf(settings), limits);
}

}  // namespace

WideText BuildAddAppStatement(WideView name) {
    WideText statement = u"INSERT INTO `apps` (`ID`, `description`) VALUES (NULL, '";
    statement += EscapeSqlText(name);
    statement += u"');";
    return statement;
}

WideText BuildDeleteAppStatement(WideView name) {
    WideText statement = u"DELETE FROM `apps` WHERE description = '";
    statement += EscapeSqlText(name);
    statement += u"';";
    return statement;
}

WideText BuildDeleteAppIssuesStatement(WideView name) {
    WideText statement = u"DELETE FROM `entrys` WHERE appname = '";
    statement += EscapeSqlText(name);
    statement += u"';";
    return statement;
}

WideText BuildRenameAppStatement(WideView oldName, WideView newName) {
    WideText statement = u"UPDATE `apps` SET description = '";
    statement += EscapeSqlText(newName);
    statement += u"' WHERE description = '";
    statement += EscapeSqlText(oldName);
    statement += u"';";
    return statement;
}

WideText BuildRenameAppIssuesStatement(WideView oldName, WideView newName) {
    WideText statement = u"UPDATE `entrys` SET appname = '";
    statement += EscapeSqlText(newName);
    statement += u"' WHERE appname = '";
    statement += EscapeSqlText(oldName);
    statement += u"';";
    return statement;
}

bool AddApp(WideView name, const ConnectionSettings& settings, const ExchangeLimits& limits) {
    return Run(BuildAddAppStatement(name), settings, limits);
}

bool DeleteApp(WideView name, const ConnectionSettings& settings, const ExchangeLimits& limits) {
    // The && short-circuits: when the apps row fails, the issues' statement is never sent and the
    // result is false.
    return Run(BuildDeleteAppStatement(name), settings, limits) &&
           Run(BuildDeleteAppIssuesStatement(name), settings, limits);
}

RenameOutcome RenameApp(WideView oldName, WideView newName, const ConnectionSettings& settings,
                        const ExchangeLimits& limits) {
    RenameOutcome outcome;
    outcome.appRenamed = Run(BuildRenameAppStatement(oldName, newName), settings, limits);
    if (outcome.appRenamed)
        outcome.issuesRenamed = Run(BuildRenameAppIssuesStatement(oldName, newName), settings, limits);
    // Set whenever issuesRenamed is false, including when the first statement failed and the
    // second was never sent; appRenamed true with issuesRenamed false means the list shows the new
    // name while the issues still carry the old one.
    if (!outcome.issuesRenamed) outcome.message = kOperationFailedMessage;
    return outcome;
}

}  // namespace kalmo
