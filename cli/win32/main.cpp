// routerdesk-cli.exe: the arguments in UTF-16 from wmain, handed on as UTF-8, so that an SSID
// in Chinese survives any system code page.
#include <string>
#include <vector>

#include "cli/run.h"
#include "platform/console.h"
#include "platform/win32/wide_text.h"

int wmain(int argc, wchar_t** argv) {
    using namespace routerdesk;
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) {
        // Exact: a broken surrogate stays broken, for the typed-text check to refuse.
        arguments.push_back(win32::wideToUtf8Exact(argv[i]));
    }
    const cli::Console console{writeStandardOutput, writeStandardError, environmentVariable,
                               onInterrupt, [] { return makeHttpTransport(); }};
    return cli::run(arguments, console);
}
