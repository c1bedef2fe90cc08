// Signing in: testing a host, port and password with an application-list request and, when the server
// accepts them, adopting and saving them.
#pragma once

#include "protocol/records.h"
#include "protocol/server_exchange.h"
#include "runtime/text.h"
#include "tracker/connection_settings.h"
#include "tracker/messages.h"

#include <vector>

namespace kalmo {

// Writes the three texts to the settings file; true when they were saved.
using SaveSettingsFunction = bool (*)(WideView host, WideView port, WideView password);

struct SignInOutcome {
    // The server accepted the texts: they are now the settings, and the store holds its applications.
    bool signedIn = false;
    // What to tell the user, in order (none for a plain success).
    std::vector<WideView> messages;
};

// The message of an application-list request's status (the incomplete-reply text for a list cut short);
// empty for RequestOk.
WideView SignInMessage(RequestStatus status);

// The address a request is sent to from the settings; the views point into settings.
ServerAddress AddressOf(const ConnectionSettings& settings);

// The three texts as typed (each cut to its limit here). The fields are tested in the order host,
// password, port; an empty one stops the attempt before any request.
SignInOutcome SignIn(WideView host, WideView port, WideView password, RecordStore& store,
                     ConnectionSettings& settings, SaveSettingsFunction save,
                     const ExchangeLimits& limits = {});

}  // namespace kalmo
