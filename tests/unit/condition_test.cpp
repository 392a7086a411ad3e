#include "platform/condition.h"

#include <gtest/gtest.h>

#include <thread>

namespace routerdesk {
namespace {

using namespace std::chrono_literals;

// The command-line tool's waits stand on this: a wait must end at its limit (it once hung for good
// under Wine when it stood on MinGW's timed waits) and at once when another thread changes what
// it waits for.
TEST(ConditionTest, WaitEndsAtTheLimitOrWhenAnotherThreadChangesItsState) {
    Condition condition;
    bool flag = false;
    EXPECT_FALSE(condition.waitFor(50ms, [&] { return flag; }));
    EXPECT_FALSE(condition.waitFor(0ms, [&] { return flag; }));

    std::thread changer([&] { condition.change([&] { flag = true; }); });
    EXPECT_TRUE(condition.waitFor(60s, [&] { return flag; }));
    changer.join();
    EXPECT_TRUE(condition.waitFor(0ms, [&] { return flag; }));
}

}  // namespace
}  // namespace routerdesk
