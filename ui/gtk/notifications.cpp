// libnotify keeps each notification's id, so showing the same object again tells the server
// to replace what it showed before.
#include "ui/gtk/notifications.h"

#include <glib.h>
#include <libnotify/notify.h>

#include <cstddef>

#include "platform/gbk.h"

namespace routerdesk::gtk {
namespace {

// Gives each topic its own slot in byTopic_: broadband 0, router 1, login 2, and device or any
// other value 3.
std::size_t topicIndex(NoticeTopic topic) {
    switch (topic) {
        case NoticeTopic::broadband:
            return 0;
        case NoticeTopic::router:
            return 1;
        case NoticeTopic::login:
            return 2;
        case NoticeTopic::device:
            break;
    }
    return 3;
}

// Asks the server for its capabilities on each call; once a match is found it stays true, and the
// list and its strings are freed either way.
bool serverHasCapability(const char* wanted) {
    bool found = false;
    GList* caps = notify_get_server_caps();
    for (GList* cap = caps; cap != nullptr; cap = cap->next) {
        found = found || g_strcmp0(static_cast<const char*>(cap->data), wanted) == 0;
    }
    g_list_free_full(caps, g_free);
    return found;
}

}  // namespace

Notifications::~Notifications() {
    for (NotifyNotification*& notification : byTopic_) {
        if (notification != nullptr) {
            g_object_unref(notification);
            notification = nullptr;
        }
    }
}

// notify_init is tried once: the optional records the outcome, so a failure is not retried and
// warns only once.
bool Notifications::ready() {
    if (!initialised_) {
        initialised_ = notify_init("RouterDesk") != FALSE;
        if (!*initialised_) {
            g_warning("routerdesk: notifications unavailable");
        } else {
            // A server that reads markup would take a "<" or "&" in a router's text or a file
            // name for the start of a tag.
            serverReadsMarkup_ = serverHasCapability("body-markup");
        }
    }
    return *initialised_;
}

void Notifications::show(const TrayNotice& notice, const std::string& iconFile) {
    if (!ready()) {
        return;
    }
    const std::string title = gbkToUtf8(notice.title);
    std::string body = gbkToUtf8(notice.body);
    if (serverReadsMarkup_) {
        gchar* escaped = g_markup_escape_text(body.c_str(), static_cast<gssize>(body.size()));
        body = escaped;
        g_free(escaped);
    }
    // A reference into the slot, so a newly made notification is kept for the topic's next notice.
    NotifyNotification*& notification = byTopic_[topicIndex(notice.topic)];
    if (notification == nullptr) {
        notification = notify_notification_new(title.c_str(), body.c_str(), iconFile.c_str());
    } else {
        // Updating the same object keeps its id, so the server replaces the earlier notice instead
        // of adding one.
        notify_notification_update(notification, title.c_str(), body.c_str(), iconFile.c_str());
    }
    GError* error = nullptr;
    // A failed show only warns; the object stays in its slot and is updated next time.
    if (!notify_notification_show(notification, &error)) {
        g_warning("routerdesk: notification not shown: %s",
                  error != nullptr ? error->message : "no reason given");
        g_clear_error(&error);
    }
}

}  // namespace routerdesk::gtk
