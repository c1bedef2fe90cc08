// The operating system's per-user data protection, used for the password line of the settings file.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

namespace kalmo {

std::optional<std::vector<std::byte>> ProtectBytes(std::span<const std::byte> clear);
// None when the bytes are damaged or were protected for someone else.
std::optional<std::vector<std::byte>> UnprotectBytes(std::span<const std::byte> protectedBytes);

}  // namespace kalmo
