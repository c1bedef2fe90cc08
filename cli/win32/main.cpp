// kalmo-cli's entry point: the wide arguments become the program's UTF-16 texts here.
#include "cli/commands.h"

#include <vector>

int wmain(int argc, wchar_t** argv) {
    static_assert(sizeof(wchar_t) == sizeof(char16_t));
    std::vector<kalmo::WideText> arguments;
    for (int i = 1; i < argc; ++i) arguments.emplace_back(reinterpret_cast<const char16_t*>(argv[i]));
    return kalmo::cli::RunCli(arguments);
}
