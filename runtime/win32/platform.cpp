/*
 * Win32 side of the platform layer: finds the running program's own path and renames or deletes
 * files by wide name. Each name is first copied into a zero-ended string.
 */
#include "runtime/platform.h"

#include <windows.h>

#include <string>

namespace kalmo {
namespace {

constexpr DWORD kPathCapacity = 1024;

std::wstring ZeroEnded(WideView text) {
    return std::wstring(text.begin(), text.end());
}

}  // namespace

std::optional<WideText> ProgramPath() {
    wchar_t buffer[kPathCapacity];
    const DWORD length = GetModuleFileNameW(nullptr, buffer, kPathCapacity);
    // A path that fills the buffer was cut.
    if (length == 0 || length >= kPathCapacity) return std::nullopt;
    return WideText(buffer, buffer + length);
}

bool ReplaceFileAtomically(WideView source, WideView target) {
    // Overwrites an existing target and returns only after the move has been flushed to disk; a
    // nonzero result from the call means success.
    return MoveFileExW(ZeroEnded(source).c_str(), ZeroEnded(target).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

bool DeleteFileByName(WideView name) {
    return DeleteFileW(ZeroEnded(name).c_str()) != 0;
}

}  // namespace kalmo
