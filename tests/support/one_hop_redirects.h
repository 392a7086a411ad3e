// The one-hop answers to a 3xx that both platforms' transports must give alike: the Location made
// absolute against the hop's URL, nothing more sent.
#pragma once

#include <cstdint>
#include <string>

namespace routerdesk::testing {

struct OneHopRedirect {
    const char* name;
    int status;
    std::string locationLine;  // the header line the server sends, or none
    std::string expected;      // the response's Location; PORT stands for the server's port
};

inline const OneHopRedirect kOneHopRedirects[] = {
    {"relative", 302, "Location: new.htm\r\n", "http://127.0.0.1:PORT/userRpm/new.htm"},
    {"absolute_path", 301, "Location: /x/y.htm?a=1\r\n", "http://127.0.0.1:PORT/x/y.htm?a=1"},
    {"another_host", 307, "Location: http://localhost:1/steal\r\n", "http://localhost:1/steal"},
    {"none", 302, "", ""},
    {"not_a_redirect", 200, "Location: new.htm\r\n", ""},
};

// The expected Location with the server's port in place of PORT.
inline std::string expectedLocation(const OneHopRedirect& redirect, std::uint16_t port) {
    std::string expected = redirect.expected;
    if (const std::size_t at = expected.find("PORT"); at != std::string::npos) {
        expected.replace(at, 4, std::to_string(port));
    }
    return expected;
}

}  // namespace routerdesk::testing
