// The wait of a router request on GTK: woken by the worker, dispatching meanwhile, giving up only
// when idle, and not when a nested handler (a message box) keeps it busy past the limit.
#include "ui/gtk/main_loop_wait.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

namespace routerdesk::gtk {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A GLib timeout on the default context that runs `action` each time it fires, for as long as
// the action says so; removed when the test ends.
class Timeout {
  public:
    Timeout(std::chrono::milliseconds interval, std::function<bool()> action)
        : action_(std::move(action)) {
        id_ = g_timeout_add(static_cast<guint>(interval.count()), &Timeout::fire, this);
    }
    ~Timeout() {
        if (id_ != 0) {
            g_source_remove(id_);
        }
    }
    Timeout(const Timeout&) = delete;
    Timeout& operator=(const Timeout&) = delete;

  private:
    static gboolean fire(gpointer self) {
        auto* timeout = static_cast<Timeout*>(self);
        if (timeout->action_()) {
            return G_SOURCE_CONTINUE;
        }
        timeout->id_ = 0;
        return G_SOURCE_REMOVE;
    }

    std::function<bool()> action_;
    guint id_ = 0;
};

class MainLoopWaitTest : public ::testing::Test {
  protected:
    void SetUp() override {
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
    }
};

TEST_F(MainLoopWaitTest, WorkerEndingWakesTheWaitAtOnce) {
    Completion job;
    std::thread worker([&] {
        std::this_thread::sleep_for(100ms);
        job.markDone();
    });
    const auto start = Clock::now();
    EXPECT_TRUE(waitDispatching(job, 10s));
    EXPECT_LT(Clock::now() - start, 5s);
    worker.join();
}

TEST_F(MainLoopWaitTest, GivesUpAfterTheIdleLimitWithoutWorkOrEvents) {
    Completion job;
    const auto start = Clock::now();
    EXPECT_FALSE(waitDispatching(job, 300ms));
    const auto waited = Clock::now() - start;
    EXPECT_GE(waited, 290ms);
    EXPECT_LT(waited, 5s);
    job.markDone();  // a late worker: its wake-up must no longer reach the finished wait
}

TEST_F(MainLoopWaitTest, EventsArrivingKeepTheWaitAliveAndAreDispatched) {
    Completion job;
    int ticks = 0;
    // Six events 100 ms apart outlast an idle limit of 250 ms only when each one resets it.
    const Timeout events(100ms, [&] {
        if (++ticks == 6) {
            job.markDone();
        }
        return ticks < 6;
    });
    EXPECT_TRUE(waitDispatching(job, 250ms));
    EXPECT_EQ(ticks, 6);
}

TEST_F(MainLoopWaitTest, ANestedHandlerLongerThanTheLimitIsNotIdleness) {
    Completion job;
    bool nestedRan = false;
    // A handler that runs a loop of its own (as a message box does) for longer than the idle
    // limit; the job ends only after it has closed, so a wait that took the limit firing inside
    // the handler for idleness would have given up.
    const Timeout handler(50ms, [&] {
        GMainLoop* nested = g_main_loop_new(nullptr, FALSE);
        const Timeout close(600ms, [nested] {
            g_main_loop_quit(nested);
            return false;
        });
        g_main_loop_run(nested);
        g_main_loop_unref(nested);
        nestedRan = true;
        return false;
    });
    std::thread worker([&] {
        std::this_thread::sleep_for(800ms);
        job.markDone();
    });
    EXPECT_TRUE(waitDispatching(job, 250ms));
    EXPECT_TRUE(nestedRan);
    worker.join();
}

TEST_F(MainLoopWaitTest, DispatchingWhatIsReadyReturnsEvenWithAnEndlessIdleSource) {
    int idles = 0;
    const guint endless = g_idle_add(
        [](gpointer count) -> gboolean {
            ++*static_cast<int*>(count);
            return G_SOURCE_CONTINUE;
        },
        &idles);
    dispatchPending();
    g_source_remove(endless);
    EXPECT_GT(idles, 0);
}

}  // namespace
}  // namespace routerdesk::gtk
