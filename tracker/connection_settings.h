// The tracker server's host, port and password, and the settings file that keeps them between runs.
#pragma once

#include "runtime/text.h"

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

namespace kalmo {

inline constexpr uint32_t kHostLimit = 50;
inline constexpr uint32_t kPortLimit = 5;
inline constexpr uint32_t kPasswordLimit = 50;

struct ConnectionSettings {
    WideText host;
    WideText port;      // as typed; converted with TextToInt when a request is sent
    WideText password;  // clear in memory; only the file holds it protected
};

// The full path of config.ini beside the running program, or none.
std::optional<WideText> SettingsFilePath();

// Reads the file into settings; fields the file does not supply keep their values. False when the
// path cannot be formed or the file cannot be opened.
bool LoadConnectionSettings(ConnectionSettings& settings);
bool LoadConnectionSettingsFrom(WideView path, ConnectionSettings& settings);

// Writes the three lines through a temporary file beside the target and an atomic replace, so a
// failed save leaves the previous file as it was.
bool SaveConnectionSettings(WideView host, WideView port, WideView password);
bool SaveConnectionSettingsTo(WideView path, WideView host, WideView port, WideView password);

// The third line's forms.
WideText EncodeProtectedLine(std::span<const std::byte> protectedBytes);
std::optional<std::vector<std::byte>> DecodeHexLine(WideView line);
WideText UnscrambleLine(WideView line);
WideText DecodePasswordLine(WideView line);

}  // namespace kalmo
