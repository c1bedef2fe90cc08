// Adding, deleting and renaming applications. Deleting or renaming touches both tables: the
// application's row and the name its issues carry.
#pragma once

#include "protocol/server_exchange.h"
#include "runtime/text.h"
#include "tracker/connection_settings.h"

namespace kalmo {

// The statements before percent-encoding, names escaped.
WideText BuildAddAppStatement(WideView name);
WideText BuildDeleteAppStatement(WideView name);
WideText BuildDeleteAppIssuesStatement(WideView name);
WideText BuildRenameAppStatement(WideView oldName, WideView newName);
WideText BuildRenameAppIssuesStatement(WideView oldName, WideView newName);

bool AddApp(WideView name, const ConnectionSettings& settings, const ExchangeLimits& limits = {});

// The application's row first; its issues only when that ran. True when both ran.
bool DeleteApp(WideView name, const ConnectionSettings& settings, const ExchangeLimits& limits = {});

struct RenameOutcome {
    bool appRenamed = false;     // the row of apps: the list shows the new name
    bool issuesRenamed = false;  // the issues' copies of the name
    WideView message;            // empty when both ran
};

RenameOutcome RenameApp(WideView oldName, WideView newName, const ConnectionSettings& settings,
                        const ExchangeLimits& limits = {});

}  // namespace kalmo
