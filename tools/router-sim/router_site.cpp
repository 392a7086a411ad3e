// The router's web interface: login check, Referer check, the pages and the forms behind them.
#include "tools/router-sim/router_site.h"

#include <algorithm>
#include <cctype>

#include "status/router_vocabulary.h"
#include "tools/router-sim/credentials.h"
#include "tools/router-sim/english_pages.h"
#include "tools/router-sim/form_query.h"

namespace routerdesk::sim {
namespace {

// Lowercases ASCII letters byte by byte. The cast to unsigned char keeps bytes above 0x7F from
// reaching tolower as negative values. This lets scheme and host compare without regard to case.
std::string lowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

// The host of "host[:port]", or of "[v6]:port".
std::string_view hostOf(std::string_view authority) {
    if (authority.starts_with('[')) {
        const std::size_t close = authority.find(']');
        return authority.substr(0, close == std::string_view::npos ? authority.size() : close + 1);
    }
    return authority.substr(0, authority.find(':'));
}

// The response keeps SiteResponse's defaults: status 200, text/html, no extra headers and an empty
// reason, so it leaves in the Chinese wire format.
SiteResponse page(std::string body) {
    SiteResponse response;
    response.body = std::move(body);
    return response;
}

SiteResponse statusPage(RouterModel& model, const SiteRules& rules, const FormFields& form,
                        TimePoint now) {
    // "Disconnect" wins when both fields are present. Either change happens before stateAt, so the
    // page already shows the link dropped or dialling.
    if (fieldValue(form, "Disconnect")) {
        model.disconnect(now);
    } else if (fieldValue(form, "Connect")) {
        model.connect(now);
    }
    return page(renderStatusPage(model.stateAt(now), rules.oneLineArrays));
}

// "Reboot" with any value restarts the router; the page goes out first.
SiteResponse rebootRequestPage(RouterModel&, const SiteRules&, const FormFields& form, TimePoint) {
    const bool restarting = fieldValue(form, "Reboot").has_value();
    SiteResponse response = page(rebootPage(restarting));
    response.restarts = restarting;
    return response;
}

// A save needs "Save", with any value; a missing "ap=1" or "broadcast=2" switches that off.
WirelessForm wirelessForm(const FormFields& form) {
    WirelessForm wireless;
    // A missing ssid1 gives an empty SSID, which applyWirelessForm refuses, so a save without it
    // changes nothing at all.
    wireless.ssid = fieldValue(form, "ssid1").value_or("");
    wireless.radioOn = fieldValue(form, "ap").has_value();
    wireless.broadcastOn = fieldValue(form, "broadcast") == "2";
    wireless.channel = fieldNumber(form, "channel");
    wireless.mode = fieldNumber(form, "mode");
    wireless.width = fieldNumber(form, "chanWidth");
    return wireless;
}

SiteResponse wlanNetworkPage(RouterModel& model, const SiteRules& rules, const FormFields& form,
                             TimePoint now) {
    if (fieldValue(form, "Save")) {
        WirelessForm wireless = wirelessForm(form);
        // A negative channel is dropped here, so kChannelZero (-1), which applyWirelessForm would
        // accept, cannot come from this form; the old channel stays.
        if (wireless.channel && *wireless.channel < 0) {
            wireless.channel.reset();
        }
        model.applyWirelessForm(wireless, now);
    }
    return page(renderWlanNetworkPage(model.stateAt(now), rules.oneLineArrays));
}

SiteResponse wlanStationPage(RouterModel& model, const SiteRules& rules, const FormFields& form,
                             TimePoint now) {
    // A missing Page gives 1, and 0 or a negative page becomes 1. For example, Page=0 gives 1 and
    // Page=3 stays 3.
    const int pageNumber = fieldNumber(form, "Page").value_or(1);
    return page(renderWlanStationPage(model.stateAt(now), pageNumber < 1 ? 1 : pageNumber,
                                      rules.oneLineArrays));
}

SiteResponse dhcpClientsPage(RouterModel& model, const SiteRules& rules, const FormFields&,
                             TimePoint now) {
    // The form is ignored; this page only reads the state.
    return page(renderDhcpClientsPage(model.stateAt(now), rules.oneLineArrays));
}

// The English firmware's answers: every one with the challenge, 200 ones too.
SiteResponse englishAnswer(int status, std::string_view reason, std::string body) {
    SiteResponse response;
    response.status = status;
    // A non-empty reason is what sends the answer out in the English firmware's wire format. Every
    // answer in answerInEnglish goes through here for that reason.
    response.reason = std::string(reason);
    response.headers.emplace_back("WWW-Authenticate",
                                  "Basic realm=\"" + std::string(kRealm) + "\"");
    response.body = std::move(body);
    return response;
}

SiteResponse answerInEnglish(RouterModel& model, const SiteRules& rules, const SiteRequest& request,
                             TimePoint now) {
    // The login is checked before the path, so an unknown path without valid credentials still
    // gets 401. The check reads the raw Authorization value, blanks included, not the parsed one.
    if (rules.refuseLogin || !request.rawAuthorization ||
        !englishCredentialsAccepted(*request.rawAuthorization, rules.account, rules.password)) {
        return englishAnswer(401, "N/A", englishLoginFailedPage());
    }
    // A raw blank ends this firmware's request line: whatever follows it is lost.
    const std::string target = request.target.substr(0, request.target.find(' '));
    const TargetParts parts = splitTarget(target);
    // The same five pages as the Chinese dialect. Any other path except "/" gets 501 with the
    // login-failed text instead of a 404.
    const bool known = parts.path == kStatusPage || parts.path == kWlanNetworkPage ||
                       parts.path == kWlanStationPath || parts.path == kRebootPage ||
                       parts.path == kDhcpClientsPage;
    if (!known && parts.path != "/") {
        return englishAnswer(501, "Not Implemented", englishLoginFailedPage());
    }
    // This firmware looks at no Referer; only a client outside its LAN is refused.
    if (rules.noAuthority) {
        // noAuthority is checked only after login and path, so a refused client still gets 401 or
        // 501 first. The refusal itself keeps status 200.
        return englishAnswer(200, "OK", std::string(kEnglishNoAuthorityBody));
    }
    if (parts.path == "/") {
        return englishAnswer(200, "OK", indexPage());
    }
    const FormFields form = parseQuery(parts.query);
    if (parts.path == kRebootPage) {
        // The plain reboot page is sent whether or not "Reboot" is present; only the restarts flag
        // tells the two cases apart.
        SiteResponse response = englishAnswer(200, "OK", rebootPage(false));
        response.restarts = fieldValue(form, "Reboot").has_value();
        return response;
    }
    if (parts.path == kStatusPage) {
        if (fieldValue(form, "Disconnect")) {
            model.disconnect(now);
        } else if (fieldValue(form, "Connect")) {
            model.connect(now);
        }
        return englishAnswer(200, "OK", renderEnglishStatusPage(model.stateAt(now)));
    }
    if (parts.path == kWlanNetworkPage) {
        if (fieldValue(form, "Save")) {
            WirelessForm wireless = wirelessForm(form);
            // A negative code is dropped and keeps the old channel; any other code is translated
            // by channelFromEnglishCode before the model sees it.
            if (wireless.channel) {
                wireless.channel = *wireless.channel < 0
                                       ? std::nullopt
                                       : std::optional(channelFromEnglishCode(*wireless.channel));
            }
            model.applyWirelessForm(wireless, now);
        }
        return englishAnswer(200, "OK", renderEnglishWlanNetworkPage(model.stateAt(now)));
    }
    if (parts.path == kDhcpClientsPage) {
        return englishAnswer(200, "OK", renderEnglishDhcpClientsPage(model.stateAt(now)));
    }
    // Only the station page is left at this point; a Page below 1 becomes 1, as in the Chinese
    // dialect.
    const int pageNumber = fieldNumber(form, "Page").value_or(1);
    return englishAnswer(200, "OK",
                         renderEnglishWlanStationPage(model.stateAt(now), std::max(pageNumber, 1)));
}

}  // namespace

bool refererFromOwnHost(const SiteRequest& request) {
    // A missing Referer never matches.
    if (!request.referer) {
        return false;
    }
    const std::string referer = lowerAscii(*request.referer);
    constexpr std::string_view kScheme = "http://";
    if (!std::string_view(referer).starts_with(kScheme)) {
        return false;
    }
    const std::string_view rest = std::string_view(referer).substr(kScheme.size());
    const std::string_view refererHost = hostOf(rest.substr(0, rest.find_first_of("/?#")));
    const std::string ownHost =
        request.host ? lowerAscii(hostOf(*request.host)) : lowerAscii(request.localAddress);
    // An empty Referer host never matches, even when the own host is empty too.
    return !refererHost.empty() && refererHost == ownHost;
}

SiteResponse answerRequest(RouterModel& model, const SiteRules& rules, const SiteRequest& request,
                           TimePoint now) {
    if (!rules.redirectTo.empty()) {
        SiteResponse response;
        response.status = 302;
        response.headers.emplace_back("Location", rules.redirectTo + request.target);
        response.body = "<HTML><BODY>302 Found</BODY></HTML>";
        return response;
    }
    // A forced status also comes before login; its body names the code twice, for example 503 as
    // both title and heading.
    if (rules.status != 0) {
        SiteResponse response;
        response.status = rules.status;
        response.body = "<HTML><HEAD><TITLE>" + std::to_string(rules.status) +
                        "</TITLE></HEAD><BODY><H1>" + std::to_string(rules.status) +
                        "</H1></BODY></HTML>";
        return response;
    }
    if (rules.dialect == Dialect::english) {
        // The English dialect answers in full from here, with its own order of checks.
        return answerInEnglish(model, rules, request, now);
    }

    if (rules.refuseLogin || !request.authorization ||
        !credentialsAccepted(*request.authorization, rules.account, rules.password)) {
        SiteResponse response;
        response.status = 401;
        response.headers.emplace_back("WWW-Authenticate",
                                      "Basic realm=\"" + std::string(kRealm) + "\"");
        // english401 changes only the reason, and with it the wire format, plus the body; status
        // 401 and the challenge stay.
        if (rules.english401) {
            response.reason = "N/A";
            response.body = englishLoginFailedPage();
        } else {
            response.body = loginFailedPage();
        }
        return response;
    }

    // The path is resolved before the Referer check, so an unknown path gets 404 and "/" gets the
    // index page even without a Referer.
    const TargetParts parts = splitTarget(request.target);
    using Handler = SiteResponse (*)(RouterModel&, const SiteRules&, const FormFields&, TimePoint);
    Handler handler = nullptr;
    if (parts.path == kStatusPage) {
        handler = statusPage;
    } else if (parts.path == kWlanNetworkPage) {
        handler = wlanNetworkPage;
    } else if (parts.path == kWlanStationPath) {
        handler = wlanStationPage;
    } else if (parts.path == kRebootPage) {
        handler = rebootRequestPage;
    } else if (parts.path == kDhcpClientsPage) {
        handler = dhcpClientsPage;
    } else if (parts.path == "/") {
        return page(indexPage());
    } else {
        SiteResponse response = page(notFoundPage());
        response.status = 404;
        return response;
    }

    // Refused before anything changes: a form from another site must not reach the settings.
    if (rules.noAuthority || !refererFromOwnHost(request)) {
        // A matching Referer is refused too while noAuthority is set. The status stays 200; only
        // the body tells the refusal.
        return page(std::string(kNoAuthorityBody));
    }
    // The query is parsed only after every check has passed.
    return handler(model, rules, parseQuery(parts.query), now);
}

}  // namespace routerdesk::sim
