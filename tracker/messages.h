// The texts the tracker operations report their outcomes with, and the titles of their message boxes.
#pragma once

#include "runtime/text.h"

namespace kalmo {

inline constexpr WideView kMessageTitle = u"Kalmo#@!";
// The title ShowFailure in the applications window gives its messages.
inline constexpr WideView kPlainMessageTitle = u"Message";
// The title of the application deletion confirmation.
inline constexpr WideView kDeletionTitle = u"Deletion";

// Sign-in.
inline constexpr WideView kFillAllFieldsMessage = u"Please fill all the fields .";
// SignInMessage's text for RequestNoConnection.
inline constexpr WideView kUnknownHostMessage =
    u"Unknown Host or the Host do not accept connections in this port .";
// SignInMessage's text for RequestBadReply and for any status it does not list.
inline constexpr WideView kBadRequestMessage = u"HTTP Bad Request cannot connect .";
// SignInMessage's text for RequestPasswordRefused; the attempt stops and the settings stay
// unchanged.
inline constexpr WideView kWrongPasswordMessage = u"The password is wrong . Please try again !";
// Added after a successful sign-in whose save callback failed; the sign-in still counts.
inline constexpr WideView kSaveSettingsFailedMessage =
    u"Error while trying to save the config file. The credentials will not be saved";

// Retrieval.
inline constexpr WideView kNoAnswerMessage = u"The host didn't responded , no data were retrived";
// RetrievalMessage's text for RequestBadReply and for any status it does not list.
inline constexpr WideView kRetrievalBadRequestMessage = u"Http Bad Request , no data were retrived";
// RetrievalMessage's text for RequestPasswordRefused.
inline constexpr WideView kPasswordErrorMessage = u"Password error ! ";
// The server stopped in the middle of its reply: what arrived was taken, but more may be missing.
inline constexpr WideView kIncompleteReplyMessage = u"The reply was cut short: the list may be incomplete.";

// Saving an issue.
inline constexpr WideView kSelectAppMessage = u"Please select application";
inline constexpr WideView kSelectTypeMessage = u"Please select the issue type";
inline constexpr WideView kSelectStateMessage = u"Please select the issue state";
// SaveIssue returns one of these two according to the request's result, once validation has
// passed.
inline constexpr WideView kIssueSavedMessage = u"The issue saved successfully";
inline constexpr WideView kIssueNotSavedMessage = u"The issue did not saved ! ";

// Deleting issues.
inline constexpr WideView kConfirmIssueDeletionMessage =
    u"Are you sure that you want to delete this Issue(s) ?";
// The confirmation is shown with OK and Cancel and a warning icon; only OK goes on to the
// deletion.
inline constexpr WideView kIssuesNotDeletedMessage =
    u"Some issues could not be deleted. They are still listed.";

// Applications.
inline constexpr WideView kConfirmAppDeletionMessage =
    u"Are you sure that you want to delete this application and all of its issues ?";
// Shown when AddApp fails; no row is added then.
inline constexpr WideView kAddAppFailedMessage = u"Failed to add the application.";
// Shown when DeleteApp fails; the row stays in the list.
inline constexpr WideView kDeleteAppFailedMessage =
    u"The application or some of its records did not deleted!";
inline constexpr WideView kOperationFailedMessage = u"The operation failed !";

// Export.
inline constexpr WideView kExportFailedMessage = u"The export file could not be written.";

}  // namespace kalmo
