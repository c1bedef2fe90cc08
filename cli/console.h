// What each platform layer gives kalmo-cli: the standard streams as UTF-8 and the password's sources.
#pragma once

#include "runtime/text.h"
#include "tracker/sign_in.h"

#include <optional>
#include <string_view>

namespace kalmo::cli {

// False when not every byte could be written.
bool WriteStandardOutput(std::string_view utf8);
void WriteStandardError(std::string_view utf8);

// KALMO_PASSWORD, or none when it is not set.
std::optional<WideText> PasswordFromEnvironment();

// One line of standard input without its line end; none when the input ends before any character.
// On a terminal it asks with "Password: " on standard error and does not echo what is typed.
std::optional<WideText> ReadPasswordLine();

// What sign-in saves the settings with: the settings file beside the program where this build keeps
// one, none elsewhere.
SaveSettingsFunction SettingsSaver();

}  // namespace kalmo::cli
