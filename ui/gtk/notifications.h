// The tray's notifications on Linux, through libnotify: one on screen per topic.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "core/tray.h"

typedef struct _NotifyNotification NotifyNotification;

namespace routerdesk::gtk {

class Notifications {
  public:
    Notifications() = default;
    ~Notifications();
    Notifications(const Notifications&) = delete;
    Notifications& operator=(const Notifications&) = delete;

    // Shows the notice (GBK) with the picture in `iconFile`; one of its topic that is still
    // on screen is replaced. A desktop without a notification server gets a warning on stderr.
    void show(const TrayNotice& notice, const std::string& iconFile);

  private:
    bool ready();

    std::optional<bool> initialised_;
    bool serverReadsMarkup_ = false;
    std::array<NotifyNotification*, 4> byTopic_{};
};

}  // namespace routerdesk::gtk
