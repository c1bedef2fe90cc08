// kalmo-cli's entry point: the arguments are taken as UTF-8.
#include "cli/commands.h"

#include <vector>

int main(int argc, char** argv) {
    std::vector<kalmo::WideText> arguments;
    for (int i = 1; i < argc; ++i) arguments.push_back(kalmo::Utf8ToWide(argv[i]));
    return kalmo::cli::RunCli(arguments);
}
