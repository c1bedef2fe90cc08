// kalmo-cli: its commands, its messages and its exit codes.
#pragma once

#include "protocol/server_exchange.h"
#include "runtime/text.h"

#include <span>
#include <string_view>

namespace kalmo::cli {

// One code per outcome, so that scripts can tell them apart.
enum class ExitCode : int {
    Done = 0,
    OutputFailed = 1,     // standard output could not be written
    BadUsage = 2,         // the command line or the password is missing or wrong
    NoConnection = 3,     // RequestNoConnection
    BadReply = 4,         // RequestBadReply
    PasswordRefused = 5,  // RequestPasswordRefused
    Incomplete = 6,       // RequestIncomplete: what arrived was printed
    NotCarriedOut = 7,    // the server did not carry out a change (or some of them)
    FileFailed = 8,       // a file could not be read or written
    NotFound = 9,         // no issue has the id given
};

ExitCode ExitCodeFor(RequestStatus status);

// Runs the command line (the arguments after the program name) and gives the process exit code.
int RunCli(std::span<const WideText> arguments);

}  // namespace kalmo::cli
