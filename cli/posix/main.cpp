// routerdesk-cli on Linux: the arguments as they come (UTF-8), the console as bytes.
#include <string>
#include <vector>

#include "cli/run.h"
#include "platform/console.h"

int main(int argc, char** argv) {
    using namespace routerdesk;
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const cli::Console console{writeStandardOutput, writeStandardError, environmentVariable,
                               onInterrupt, [] { return makeHttpTransport(); }};
    return cli::run(arguments, console);
}
