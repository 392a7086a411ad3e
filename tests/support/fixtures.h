// The answers of real routers kept in tests/fixtures/real-router/, as the tests read them.
#pragma once

#include <string>
#include <string_view>

namespace routerdesk::testing {

// The file's bytes as stored (a whole HTTP answer, or a page alone); empty when it is missing.
std::string realRouterFile(std::string_view name);

// The body of a stored answer: what follows its head, or the whole file when it has no head.
std::string realRouterBody(std::string_view name);

}  // namespace routerdesk::testing
