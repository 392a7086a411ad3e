// The tray's WAN watchdog: one pass at a time, what changed and is worth telling.
#include "app/watchdog.h"

#include <cstdio>

#include "app/watchdog_texts.h"
#include "status/status_line.h"
#include "status/status_texts.h"

namespace routerdesk {

namespace {

using Kind = WatchdogEvent::Kind;
using std::chrono::seconds;

// Sets only the kind and the pass time; each caller fills `since`, `outage`, `link` and `wanIp`
// for its own kind, and the rest keep their defaults.
WatchdogEvent eventOf(Kind kind, TimePoint at) {
    WatchdogEvent event;
    event.kind = kind;
    event.at = at;
    return event;
}

// Cuts toward zero to whole seconds, so 1.9 s gives 1 s. It goes negative when `to` is earlier
// than `from`; durationText prints such a value as zero.
seconds between(TimePoint from, TimePoint to) {
    return std::chrono::duration_cast<seconds>(to - from);
}

}  // namespace

// Updates `lastResult_` and `firstPassSeen_` only after the branches run, so every check inside
// them still sees the previous pass. A reachable pass goes through observeAnswer before
// observeLink, so a "back" or "restarted" event always comes before a link event from the same
// pass.
std::vector<WatchdogEvent> Watchdog::observe(const WatchdogPass& pass) {
    std::vector<WatchdogEvent> events;
    switch (pass.result) {
        case PassRecord::Result::reachable:
            observeAnswer(pass, events);
            observeLink(pass, events);
            break;
        case PassRecord::Result::loginRefused:
            observeAnswer(pass, events);
            // The event is told only on the change into refusal, never on the first pass. For
            // example, passes that find reachable, refused, refused give one event.
            if (firstPassSeen_ && lastResult_ != PassRecord::Result::loginRefused) {
                WatchdogEvent event = eventOf(Kind::loginRefused, pass.at);
                // A refused pass reads no page, so the event carries the last address that was
                // known.
                event.wanIp = lastWanIp_;
                events.push_back(std::move(event));
            }
            setTray(TrayState::loginRefused, pass.at);
            break;
        case PassRecord::Result::unreachable:
        case PassRecord::Result::noAuthority:
            // Refused or unanswered, the router cannot be watched from here either way.
            observeNoAnswer(pass, events);
            setTray(TrayState::unreachable, pass.at);
            break;
    }
    // A restart asked for but never seen (the router kept answering with no fall in its uptime)
    // is not waited for any longer: a later outage is news again.
    if (restartRequestedAt_ && !restartOutageSeen_ && !inRestartGrace(pass.at)) {
        // With expectRestart at 10:00:00, the grace ends at 10:01:30. If every pass keeps
        // answering with rising uptime, the first pass at or after 10:01:30 drops the request.
        restartRequestedAt_.reset();
    }
    lastResult_ = pass.result;
    firstPassSeen_ = true;
    return events;
}

void Watchdog::expectRestart(TimePoint now) {
    // The end of the grace is counted from the request. Clearing `restartOutageSeen_` keeps an
    // outage seen before this request from ending it.
    restartRequestedAt_ = now;
    restartGraceUntil_ = now + kRestartGrace;
    restartOutageSeen_ = false;
}

void Watchdog::observeAnswer(const WatchdogPass& pass, std::vector<WatchdogEvent>& events) {
    bool restarted = false;
    // A pass whose firmware gives no uptime keeps `lastUptime_` as it was, so the comparison spans
    // over such passes.
    if (pass.routerUptimeSeconds) {
        // The first uptime ever seen cannot mean a restart. For example, 3600 followed by 12 does.
        restarted = lastUptime_ && *pass.routerUptimeSeconds < *lastUptime_;
        lastUptime_ = pass.routerUptimeSeconds;
    }
    if (restartRequestedAt_ && (restartOutageSeen_ || restarted)) {
        // The restart the program asked for: one "back" for it, and no "restarted" beside it.
        WatchdogEvent event = eventOf(Kind::reachableAgain, pass.at);
        event.since = restartRequestedAt_;
        // The outage is measured from the request, not from the first pass that went unanswered.
        event.outage = between(*restartRequestedAt_, pass.at);
        event.afterRequestedRestart = true;
        event.wanIp = knownWanIp(pass);
        events.push_back(std::move(event));
        restartRequestedAt_.reset();
        restartOutageSeen_ = false;
        restarted = false;
    } else if (unreachableTold_) {
        WatchdogEvent event = eventOf(Kind::reachableAgain, pass.at);
        event.since = unreachableSince_;
        event.outage = between(*unreachableSince_, pass.at);
        event.wanIp = knownWanIp(pass);
        events.push_back(std::move(event));
    }
    // Any answering pass ends the unreachable streak, whether or not it was told.
    unreachableSince_.reset();
    unreachableFromStart_ = false;
    unreachableTold_ = false;
    if (restarted) {
        WatchdogEvent event = eventOf(Kind::routerRestarted, pass.at);
        // The restart time is the pass time less the router's uptime. For example, a pass at
        // 14:05:10 with an uptime of 140 gives 14:02:50.
        event.since = pass.at - seconds(*pass.routerUptimeSeconds);
        event.wanIp = knownWanIp(pass);
        events.push_back(std::move(event));
    }
}

void Watchdog::observeLink(const WatchdogPass& pass, std::vector<WatchdogEvent>& events) {
    // An unknown link tells no event and leaves `linkToldUp_` alone. The icon keeps the last link
    // it showed, or stays unknown if it never showed one.
    if (pass.link == LinkState::unknown) {
        if (linkShownUp_) {
            setTray(*linkShownUp_ ? TrayState::broadbandUp : TrayState::broadbandDown, pass.at);
        } else {
            setTray(TrayState::unknown, pass.at);
        }
        if (!pass.wanIp.empty()) {
            lastWanIp_ = pass.wanIp;
        }
        return;
    }
    const bool up = pass.link == LinkState::up;
    // `linkShownUp_ != false` also holds while it is empty, so a first pass that finds the link
    // down starts `linkDownSince_`. Later down passes keep that first time.
    if (!up && linkShownUp_ != false) {
        linkDownSince_ = pass.at;
    }
    linkShownUp_ = up;
    setTray(up ? TrayState::broadbandUp : TrayState::broadbandDown, pass.at);
    // The address the link had while up is the one a drop took away; a down link's page
    // usually shows 0.0.0.0.
    const std::string addressWhileUp = lastUpWanIp_.empty() ? lastWanIp_ : lastUpWanIp_;
    if (!pass.wanIp.empty()) {
        lastWanIp_ = pass.wanIp;
        if (up) {
            lastUpWanIp_ = pass.wanIp;
        }
    }

    // The first known link state sets the told state without an event. When the link starts down,
    // its linkBack will carry no `since` and no outage.
    if (!linkToldUp_) {
        linkToldUp_ = up;
        linkDownFromStart_ = !up;
        return;
    }
    if (*linkToldUp_ == up) {
        return;
    }
    // `linkToldUp_` stays up here. If the link is up again before the grace ends, the next pass
    // matches the told state and nothing is said. If it is still down after the grace, a linkDown
    // event is told, with the time the icon first showed it down.
    if (!up && inRestartGrace(pass.at)) {
        // The redial after a restart the program asked for: told only if it outlasts the grace.
        return;
    }
    linkToldUp_ = up;
    if (!up) {
        WatchdogEvent event = eventOf(Kind::linkDown, pass.at);
        event.link = pass.link;
        event.since = linkDownSince_;
        event.wanIp = addressWhileUp;
        events.push_back(std::move(event));
        linkDownFromStart_ = false;
        return;
    }
    WatchdogEvent event = eventOf(Kind::linkBack, pass.at);
    if (!linkDownFromStart_) {
        event.since = linkDownSince_;
        event.outage = between(*linkDownSince_, pass.at);
    }
    event.wanIp = knownWanIp(pass);
    events.push_back(std::move(event));
    linkDownFromStart_ = false;
}

void Watchdog::observeNoAnswer(const WatchdogPass& pass, std::vector<WatchdogEvent>& events) {
    // A streak that begins before any pass has been seen is marked from the start and is never
    // told.
    if (!unreachableSince_) {
        unreachableSince_ = pass.at;
        unreachableFromStart_ = !firstPassSeen_;
    }
    if (restartRequestedAt_) {
        // Records that the requested restart caused an outage, so the next answer ends it.
        restartOutageSeen_ = true;
    }
    // Take a first unanswered pass at 14:03:00. A pass at 14:03:20 is 20 s in, below 30 s, so it
    // stays quiet. A pass at 14:03:35 is 35 s in and tells the event once.
    if (unreachableTold_ || unreachableFromStart_ || inRestartGrace(pass.at) ||
        between(*unreachableSince_, pass.at) < kUnreachableThreshold) {
        return;
    }
    WatchdogEvent event = eventOf(Kind::unreachable, pass.at);
    event.since = unreachableSince_;
    event.wanIp = lastWanIp_;
    events.push_back(std::move(event));
    unreachableTold_ = true;
}

void Watchdog::setTray(TrayState state, TimePoint at) {
    // The time changes only with the state, or on the first call. That way the tooltip shows when
    // the current state began, not the time of the latest pass.
    if (state != tray_ || !traySince_) {
        tray_ = state;
        traySince_ = at;
    }
}

// Gives an empty view for unknown, so a linkDown notice ends with no words for the link.
std::string_view linkWords(LinkState link) {
    switch (link) {
        case LinkState::up:
            return texts::kLinkUp;
        case LinkState::offline:
            return texts::kLinkOffline;
        case LinkState::noCable:
            return texts::kLinkNoCable;
        case LinkState::noServer:
            return texts::kLinkNoServer;
        case LinkState::dialling:
            return texts::kLinkDialling;
        case LinkState::unknown:
            break;
    }
    return {};
}

// For example, 3723 s gives "1:02:03". Hours are not capped, so 90000 s gives "25:00:00", and 32
// bytes hold even the largest long long hour count.
std::string durationText(seconds duration) {
    const long long total = duration.count() < 0 ? 0 : static_cast<long long>(duration.count());
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", total / 3600, total / 60 % 60,
                  total % 60);
    return text;
}

TrayNotice noticeOf(const WatchdogEvent& event) {
    // Link-down, restarted and unreachable notices print when their state began. Link-back,
    // reachable-again and login notices print the pass time. Only broadband and login notices set
    // a topic; the rest keep the default.
    const TimePoint when = event.since.value_or(event.at);
    TrayNotice notice;
    std::string& body = notice.body;
    switch (event.kind) {
        case Kind::linkDown:
            notice.title = texts::kLinkDownTitle;
            notice.topic = NoticeTopic::broadband;
            body = std::string(texts::kBroadbandAt) + clockTime(when);
            body += texts::kWentDown;
            body += linkWords(event.link);
            break;
        case Kind::linkBack:
            notice.title = texts::kLinkBackTitle;
            notice.topic = NoticeTopic::broadband;
            body = std::string(texts::kBroadbandAt) + clockTime(event.at);
            body += texts::kCameBack;
            if (event.outage) {
                body += texts::kDownFor;
                body += durationText(*event.outage);
            }
            break;
        case Kind::routerRestarted:
            notice.title = texts::kRestartedTitle;
            body = std::string(texts::kRouterAt) + clockTime(when);
            body += texts::kRestartedAround;
            break;
        case Kind::unreachable:
            notice.title = texts::kUnreachableTitle;
            body = std::string(texts::kRouterSince) + clockTime(when);
            body += texts::kNoAnswerSince;
            break;
        case Kind::reachableAgain:
            notice.title = event.afterRequestedRestart ? texts::kRestartDoneTitle
                                                       : texts::kReachableAgainTitle;
            body = std::string(texts::kRouterAt) + clockTime(event.at);
            body += event.afterRequestedRestart ? texts::kRestartDone : texts::kAnswersAgain;
            if (event.outage) {
                body += event.afterRequestedRestart ? texts::kTookFor : texts::kAwayFor;
                body += durationText(*event.outage);
            }
            break;
        case Kind::loginRefused:
            notice.title = texts::kLoginFailed;
            notice.topic = NoticeTopic::login;
            body = std::string(texts::kRouterAt) + clockTime(event.at);
            body += texts::kRefusedLogin;
            break;
    }
    return notice;
}

// The unknown state returns its words alone. Every other state gets the time it began, once the
// watchdog has one.
std::string trayTooltip(TrayState state, std::optional<TimePoint> since) {
    std::string text;
    switch (state) {
        case TrayState::unknown:
            return std::string(texts::kTrayUnknown);
        case TrayState::broadbandUp:
            text = texts::kTrayUp;
            break;
        case TrayState::broadbandDown:
            text = texts::kTrayDown;
            break;
        case TrayState::unreachable:
            text = texts::kTrayUnreachable;
            break;
        case TrayState::loginRefused:
            text = texts::kTrayLoginRefused;
            break;
    }
    if (since) {
        text += texts::kSinceOpen;
        text += clockTime(*since);
        text += texts::kSinceClose;
    }
    return text;
}

}  // namespace routerdesk
