#include "runtime/platform.h"

#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <unistd.h>

#include <string>

namespace kalmo {
namespace {

// Flushes a file or folder to the disk; false when it cannot be opened or flushed.
bool SyncPath(const std::string& path, int flags) {
    const int descriptor = open(path.c_str(), flags | O_CLOEXEC);
    if (descriptor < 0) return false;
    const bool synced = fsync(descriptor) == 0;
    close(descriptor);
    return synced;
}

std::string FolderOfUtf8(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

std::optional<WideText> ProgramPath() {
    char buffer[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer);
    // A path that fills the buffer may have been cut.
    if (length <= 0 || static_cast<size_t>(length) >= sizeof buffer) return std::nullopt;
    return Utf8ToWide(std::string_view(buffer, static_cast<size_t>(length)));
}

bool ReplaceFileAtomically(WideView source, WideView target) {
    const std::string from = WideToUtf8(source);
    const std::string to = WideToUtf8(target);
    if (!SyncPath(from, O_RDONLY)) return false;
    if (rename(from.c_str(), to.c_str()) != 0) return false;
    // The rename itself lasts only once the folder holding the name is on the disk.
    return SyncPath(FolderOfUtf8(to), O_RDONLY | O_DIRECTORY);
}

bool DeleteFileByName(WideView name) {
    return unlink(WideToUtf8(name).c_str()) == 0;
}

}  // namespace kalmo
