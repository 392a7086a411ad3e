// The simulator's control requests: adding and removing clients while it runs.
#include "tools/router-sim/sim_control.h"

#include <algorithm>
#include <optional>
#include <string>

#include "platform/gbk.h"
#include "status/device_reading.h"
#include "tools/router-sim/form_query.h"

namespace routerdesk::sim {
namespace {

SiteResponse plain(int status, std::string text) {
    SiteResponse response;
    response.status = status;
    // Control answers are UTF-8 text, unlike the GBK pages, and each ends with a newline.
    response.contentType = "text/plain; charset=utf-8";
    response.body = std::move(text) + "\n";
    return response;
}

// An address for a client added without one, after those the router makes up.
std::string freeAddress(const std::vector<Client>& clients) {
    return "192.168.1." + std::to_string(150 + clients.size() % 100);
}

}  // namespace

bool isControlTarget(std::string_view target) {
    // Only the prefix is checked; answerControl expects a target that passes this test.
    return target.starts_with(kControlPrefix);
}

SiteResponse answerControl(RouterModel& model, std::string_view target, TimePoint now) {
    const TargetParts parts = splitTarget(target);
    // Everything after the prefix; a path shorter than the prefix would make substr throw.
    const std::string_view action = parts.path.substr(kControlPrefix.size());
    const bool station = action.starts_with("station/");
    const bool lease = action.starts_with("lease/");
    const bool adds = action.ends_with("/add");
    // The action must start with "station/" or "lease/", end with "/add" or "/remove", and hold
    // exactly one '/'. So "station/add" passes and "station/x/add" is refused.
    if ((!station && !lease) || (!adds && !action.ends_with("/remove")) ||
        action.find('/') != action.rfind('/')) {
        return plain(400, "unknown control request " + std::string(parts.path));
    }
    const FormFields form = parseQuery(parts.query);
    const std::string mac = fieldValue(form, "mac").value_or("");
    // Clients are compared by normaliseMac on both sides, while a new client keeps the mac exactly
    // as given.
    const std::optional<std::string> key = normaliseMac(mac);
    if (!key) {
        return plain(400, "mac= expects six hexadecimal pairs");
    }
    std::optional<std::string> name;
    if (const std::optional<std::string> utf8 = fieldValue(form, "name")) {
        // Names arrive as UTF-8 and are stored as GBK, like the pages. A name that does not
        // convert exactly refuses the whole request, even for a remove.
        name = utf8ToGbkExact(*utf8);
        if (!name) {
            return plain(400, "name= has characters that GBK cannot hold");
        }
    }
    const std::optional<std::string> ip = fieldValue(form, "ip");

    // clients(now) advances the model first, so the change lands on the current state.
    std::vector<Client>& clients = model.clients(now);
    auto found = std::ranges::find_if(
        clients, [&](const Client& client) { return normaliseMac(client.mac) == key; });
    if (!adds) {
        if (found == clients.end()) {
            return plain(400, "no client added with mac " + mac);
        }
        (station ? found->onWifi : found->leased) = false;
        if (!found->onWifi && !found->leased) {
            clients.erase(found);
        }
        return plain(200, "ok");
    }
    // A new client starts with neither role and a free address; the code below sets its roles.
    if (found == clients.end()) {
        Client client;
        client.mac = mac;
        client.ip = freeAddress(clients);
        client.onWifi = false;
        client.leased = false;
        clients.push_back(std::move(client));
        found = std::prev(clients.end());
    }
    if (name) {
        found->hostName = std::move(*name);
    }
    if (ip) {
        found->ip = *ip;
    }
    if (station) {
        found->onWifi = true;
        // A station add also grants a lease unless lease=0 is given; lease=0 never takes away a
        // lease the client already holds.
        found->leased = found->leased || fieldValue(form, "lease") != "0";
    } else {
        found->leased = true;
    }
    return plain(200, "ok");
}

}  // namespace routerdesk::sim
