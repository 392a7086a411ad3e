// The real routers' answers, read where they lie in the source tree: the folder is compiled in,
// so the tests find it from any build folder, and under Wine too, whose drive Z: maps the root.
#include "tests/support/fixtures.h"

#include <fstream>
#include <iterator>

namespace routerdesk::testing {

std::string realRouterFile(std::string_view name) {
    std::ifstream in(std::string(ROUTERDESK_FIXTURES_DIR) + "/real-router/" + std::string(name),
                     std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string realRouterBody(std::string_view name) {
    const std::string answer = realRouterFile(name);
    if (!answer.starts_with("HTTP/")) {
        return answer;
    }
    const std::size_t head = answer.find("\r\n\r\n");
    return head == std::string::npos ? std::string() : answer.substr(head + 4);
}

}  // namespace routerdesk::testing
