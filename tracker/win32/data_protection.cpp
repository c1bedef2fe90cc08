/*
 * Wraps the Windows data protection calls. ProtectBytes and UnprotectBytes pass the bytes in as a
 * DATA_BLOB and copy the output blob into a vector, and LocalBlob frees the system-allocated
 * output when it leaves scope. Both return nothing when the call fails, and neither lets the call
 * show a prompt.
 */
#include "tracker/data_protection.h"

#include <windows.h>

#include <wincrypt.h>

namespace kalmo {
namespace {

// An output blob of the data protection calls, released with LocalFree.
struct LocalBlob {
    DATA_BLOB blob{};
    LocalBlob() = default;
    // Copies are forbidden so the output buffer is freed exactly once.
    LocalBlob(const LocalBlob&) = delete;
    LocalBlob& operator=(const LocalBlob&) = delete;
    ~LocalBlob() {
        // The output stays null when a call fails, so nothing is freed in that case.
        if (blob.pbData != nullptr) LocalFree(blob.pbData);
    }
    std::vector<std::byte> Bytes() const {
        const auto* first = reinterpret_cast<const std::byte*>(blob.pbData);
        // The bytes are copied out before the destructor frees the buffer.
        return std::vector<std::byte>(first, first + blob.cbData);
    }
};

DATA_BLOB InputBlob(std::span<const std::byte> bytes) {
    // The calls only read their input; an empty input still needs a valid address.
    static BYTE empty = 0;
    BYTE* data = bytes.empty() ? &empty : reinterpret_cast<BYTE*>(const_cast<std::byte*>(bytes.data()));
    return DATA_BLOB{static_cast<DWORD>(bytes.size()), data};
}

}  // namespace

std::optional<std::vector<std::byte>> ProtectBytes(std::span<const std::byte> clear) {
    DATA_BLOB input = InputBlob(clear);
    LocalBlob output;
    // With no description, entropy or prompt, the data is protected for the current user by
    // default.
    if (!CryptProtectData(&input, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN,
                          &output.blob)) {
        return std::nullopt;
    }
    return output.Bytes();
}

std::optional<std::vector<std::byte>> UnprotectBytes(std::span<const std::byte> protectedBytes) {
    DATA_BLOB input = InputBlob(protectedBytes);
    LocalBlob output;
    if (!CryptUnprotectData(&input, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN,
                            &output.blob)) {
        return std::nullopt;
    }
    return output.Bytes();
}

}  // namespace kalmo
