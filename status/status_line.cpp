// The status line's texts and colours for every way a pass or a command can end.
#include "status/status_line.h"

#include <cstdio>
#include <ctime>

#include "core/text.h"
#include "status/outcome_texts.h"
#include "status/status_texts.h"

namespace routerdesk {
namespace {

// The HTTP status for refused credentials; refusesLogin compares the reply's status with it.
constexpr int kUnauthorized = 401;

// Both the router's own wording ("this router") and later firmware's ("this device").
constexpr std::string_view kNoAuthorityLine = "You have no authority to access this ";

}  // namespace

bool refusesLogin(const RouterReply& reply) {
    // A reply that never arrived cannot refuse the login, so the pass files it as unreachable and
    // commandStatusLine as not delivered, rather than testing its status and body.
    if (!reply.outcome.answered) {
        return false;
    }
    return reply.outcome.status == kUnauthorized || containsText(reply.body, texts::kLoginFailed);
}

bool refusesThisComputer(std::string_view body) {
    return containsText(body, kNoAuthorityLine);
}

// Both none and other fall through to the generic reason text.
std::string_view failureReason(TransportFailure failure) {
    switch (failure) {
        case TransportFailure::refused:
            return texts::kReasonRefused;
        case TransportFailure::timedOut:
            return texts::kReasonTimedOut;
        case TransportFailure::reset:
            return texts::kReasonReset;
        case TransportFailure::notHttp:
            return texts::kReasonNotHttp;
        case TransportFailure::unresolved:
            return texts::kReasonUnresolved;
        case TransportFailure::badAddress:
            return texts::kReasonBadAddress;
        case TransportFailure::none:
        case TransportFailure::other:
            break;
    }
    return texts::kReasonOther;
}

std::string clockTime(std::chrono::system_clock::time_point when) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    // Only the UI thread formats times, so localtime's shared buffer is safe here.
    const std::tm* local = std::localtime(&seconds);
    // std::localtime gives null when the time cannot be converted; the dashes keep the HH:MM:SS
    // shape.
    if (local == nullptr) {
        return "--:--:--";
    }
    // Sixteen bytes hold the eight characters and the terminator, with room to spare; snprintf
    // cuts anything longer.
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", local->tm_hour, local->tm_min,
                  local->tm_sec);
    return text;
}

StatusLine passStatusLine(const PassRecord& pass) {
    // Only reachable ends in the blue refresh notice; every failure is red. Unreachable reads as
    // the open text, then the transport reason, then either the last good pass's clock time (say
    // 14:05:09) or the no-good-pass text.
    switch (pass.result) {
        case PassRecord::Result::reachable:
            break;
        case PassRecord::Result::loginRefused:
            return {std::string(texts::kLoginRefusedStatus), kRed};
        case PassRecord::Result::noAuthority:
            return {std::string(texts::kNoAuthorityStatus), kRed};
        case PassRecord::Result::unreachable: {
            std::string text(texts::kUnreachableOpen);
            text += failureReason(pass.failure);
            if (pass.lastGoodPass) {
                text += texts::kUnreachableLastGoodPass;
                text += clockTime(*pass.lastGoodPass);
            } else {
                text += texts::kUnreachableNoGoodPass;
            }
            return {std::move(text), kRed};
        }
    }
    return {std::string(texts::kRefreshNotice), kBlue};
}

bool commandTaken(const RouterReply& reply) {
    return reply.outcome.answered && reply.outcome.succeeded() && !refusesLogin(reply) &&
           !refusesThisComputer(reply.body);
}

// The checks run in a fixed order. A 401 is caught as a refused login before the status branch,
// and a 404 gives kCommandNotDoneOpen, then "404", then kClose.
StatusLine commandStatusLine(const RouterReply& reply, std::string_view waitingText) {
    if (commandTaken(reply)) {
        return {std::string(waitingText), kMagenta};
    }
    const RequestOutcome& outcome = reply.outcome;
    if (!outcome.answered) {
        std::string text(texts::kCommandNotDeliveredOpen);
        text += failureReason(outcome.failure);
        text += texts::kClose;
        return {std::move(text), kRed};
    }
    if (refusesLogin(reply)) {
        return {std::string(texts::kCommandLoginRefused), kRed};
    }
    if (!outcome.succeeded()) {
        std::string text(texts::kCommandNotDoneOpen);
        text += std::to_string(outcome.status);
        text += texts::kClose;
        return {std::move(text), kRed};
    }
    // Only one case is left here: the reply was answered with 2xx and took the login, so
    // commandTaken failed because refusesThisComputer held.
    return {std::string(texts::kCommandNoAuthority), kRed};
}

void showPassStatusLine(ProgramContext& context, unsigned commandLinesBeforePass) {
    // handleRefreshTick reads the counter before the pass. If showCommandStatusLine raised it
    // meanwhile, for example from 3 to 4, a command wrote its line during the pass, and that line
    // is kept.
    const bool commandSpoke = context.commandStatusLines != commandLinesBeforePass;
    if (commandSpoke && context.lastPass.result != PassRecord::Result::loginRefused) {
        return;
    }
    const StatusLine line = passStatusLine(context.lastPass);
    context.host.showStatusLine(line.text, line.color);
}

void showCommandStatusLine(ProgramContext& context, const StatusLine& line) {
    // The counter rises before the line is shown, so a pass that is waiting sees the change once
    // it ends.
    ++context.commandStatusLines;
    context.host.showStatusLine(line.text, line.color);
}

}  // namespace routerdesk
