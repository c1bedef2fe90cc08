// What each platform layer provides besides file access.
#pragma once

#include "runtime/text.h"

#include <optional>

namespace kalmo {

// The full file name of the running program, or none when it cannot be had whole.
std::optional<WideText> ProgramPath();

// Moves source over target, replacing it in one step and flushing before returning.
bool ReplaceFileAtomically(WideView source, WideView target);

bool DeleteFileByName(WideView name);

} // namespace kalmo
