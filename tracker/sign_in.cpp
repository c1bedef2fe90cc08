#include "tracker/sign_in.h"

namespace kalmo {

ServerAddress AddressOf(const ConnectionSettings& settings) {
    return ServerAddress{settings.host, TextToInt(WideView(settings.port)), settings.password};
}

SignInOutcome SignIn(WideView host, WideView port, WideView password, RecordStore& store,
                     ConnectionSettings& settings, SaveSettingsFunction save, const ExchangeLimits& limits) {
    host = host.substr(0, kHostLimit);
    port = port.substr(0, kPortLimit);
    password = password.substr(0, kPasswordLimit);

    SignInOutcome outcome;
    if (host.empty() || password.empty() || port.empty()) {
        outcome.messages.push_back(kFillAllFieldsMessage);
        return outcome;
    }

    const ServerAddress server{host, TextToInt(port), password};
    switch (RequestRecords(store, server, true, {}, limits)) {
        case RequestStatus::RequestNoConnection:
            outcome.messages.push_back(kUnknownHostMessage);
            return outcome;
        case RequestStatus::RequestBadReply:
            outcome.messages.push_back(kBadRequestMessage);
            return outcome;
        case RequestStatus::RequestPasswordRefused:
            outcome.messages.push_back(kWrongPasswordMessage);
            return outcome;
        case RequestStatus::RequestIncomplete:
            // The password was taken; the list of applications may lack its end.
            outcome.messages.push_back(kIncompleteReplyMessage);
            break;
        case RequestStatus::RequestOk:
            break;
    }

    settings.host.assign(host);
    settings.port.assign(port);
    settings.password.assign(password);
    if (!save(host, port, password)) outcome.messages.push_back(kSaveSettingsFailedMessage);
    outcome.signedIn = true;
    return outcome;
}

}  // namespace kalmo
