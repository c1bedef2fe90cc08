/*
 * Signs in by asking the server for its application list with the typed host, port and password,
 * and turns the request's status into messages. When the list is accepted whole or in part, the
 * texts become the current settings and are passed to the save callback. AddressOf builds the same
 * kind of address from stored settings for later requests.
 */
#include "tracker/sign_in.h"

namespace kalmo {

WideView SignInMessage(RequestStatus status) {
    switch (status) {
        case RequestStatus::RequestOk:
            return {};
        case RequestStatus::RequestNoConnection:
            return kUnknownHostMessage;
        case RequestStatus::RequestBadReply:
            return kBadRequestMessage;
        case RequestStatus::RequestPasswordRefused:
            return kWrongPasswordMessage;
        case RequestStatus::RequestIncomplete:
            return kIncompleteReplyMessage;
    }
    // A status value not listed above is reported as a bad request.
    return kBadRequestMessage;
}

ServerAddress AddressOf(const ConnectionSettings& settings) {
    // The port is parsed from its text on every call.
    return ServerAddress{settings.host, TextToInt(WideView(settings.port)), settings.password};
}

SignInOutcome SignIn(WideView host, WideView port, WideView password, RecordStore& store,
                     ConnectionSettings& settings, SaveSettingsFunction save, const ExchangeLimits& limits) {
    host = host.substr(0, kHostLimit);
    port = port.substr(0, kPortLimit);
    // The cuts come first, so an over-long text is tested, adopted and saved in its cut form.
    password = password.substr(0, kPasswordLimit);

    SignInOutcome outcome;
    if (host.empty() || password.empty() || port.empty()) {
        outcome.messages.push_back(kFillAllFieldsMessage);
        return outcome;
    }

    const ServerAddress server{host, TextToInt(port), password};
    const RequestStatus status = RequestRecords(store, server, true, {}, limits);
    // An incomplete reply adds its message here but still goes on to sign in below.
    if (status != RequestStatus::RequestOk) outcome.messages.push_back(SignInMessage(status));
    // An incomplete list still signs in: the password was taken, only the list may lack its end.
    if (status != RequestStatus::RequestOk && status != RequestStatus::RequestIncomplete) return outcome;

    // The settings change only after an ok or incomplete reply; any other outcome leaves the
    // previous settings.
    settings.host.assign(host);
    settings.port.assign(port);
    settings.password.assign(password);
    // A failed save adds a message but does not undo the sign-in.
    if (!save(host, port, password)) outcome.messages.push_back(kSaveSettingsFailedMessage);
    outcome.signedIn = true;
    return outcome;
}

}  // namespace kalmo
