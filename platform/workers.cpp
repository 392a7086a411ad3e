// The platform's worker threads as the program context holds them.
#include "platform/workers.h"

#include <utility>

#include "platform/parked_workers.h"

namespace routerdesk {
namespace {

class ParkedThreadWorkers final : public Workers {
  public:
    bool start(std::function<void()> job) override { return startParkedWorker(std::move(job)); }
};

}  // namespace

std::shared_ptr<Workers> makeWorkers() {
    // One pool for the whole process: a parked thread serves whichever context asks next.
    static const auto workers = std::make_shared<ParkedThreadWorkers>();
    return workers;
}

}  // namespace routerdesk
