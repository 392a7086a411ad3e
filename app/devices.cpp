// The device list: stations and leases joined by MAC, the joins found, the names kept.
#include "app/devices.h"

#include <algorithm>
#include <tuple>
#include <utility>

#include "app/device_texts.h"
#include "app/maker_lookup.h"
#include "core/router_request.h"
#include "platform/files.h"
#include "status/router_vocabulary.h"

namespace routerdesk {
namespace {

// Last-seen times alone are worth a write this often; a new device or name is written at once.
constexpr std::chrono::minutes kLastSeenSavePeriod{5};
// The firmware associates at most 32 stations, four pages of eight; a page that claims far more
// must not turn one pass into thousands of requests.
constexpr int kMostStationPages = 16;

}  // namespace

std::vector<int> laterStationPages(const StationPage& first) {
    std::vector<int> pages;
    // Only the first page decides: a later page's own number would make it ask for itself.
    if (first.page != 1) {
        return pages;
    }
    for (int page = 2; page <= std::min(first.pageCount(), kMostStationPages); ++page) {
        pages.push_back(page);
    }
    return pages;
}

bool wantsDhcpClients(bool deviceWindowOpen, bool neverSeenStation) {
    return deviceWindowOpen || neverSeenStation;
}

DeviceList::DeviceList(DeviceBook known, bool baseline) : baseline_(baseline) {
    for (auto& [mac, entry] : known) {
        Device device;
        device.mac = mac;
        device.name = std::move(entry.name);
        device.maker = makerTextOf(mac);
        device.firstSeen = entry.firstSeen;
        device.lastSeen = entry.lastSeen;
        devices_.emplace(mac, std::move(device));
    }
}

bool DeviceList::hasNeverSeen(std::span<const StationRow> stations) const {
    return std::ranges::any_of(stations, [this](const StationRow& row) {
        const std::optional<std::string> mac = normaliseMac(row.mac);
        return mac && !devices_.contains(*mac);
    });
}

Device& DeviceList::deviceFor(const std::string& mac, SeenAt now) {
    auto [at, added] = devices_.try_emplace(mac);
    if (added) {
        at->second.mac = mac;
        at->second.maker = makerTextOf(mac);
        at->second.firstSeen = now;
        at->second.lastSeen = now;
        bookChanged_ = true;
    }
    return at->second;
}

std::vector<DeviceJoin> DeviceList::observe(std::span<const StationRow> stations,
                                            const std::vector<LeaseRow>* leases, SeenAt now) {
    std::vector<DeviceJoin> joins;
    const bool baseline = std::exchange(baseline_, false);
    for (auto& [mac, device] : devices_) {
        if (device.wireless) {
            device.online = false;
            device.packetsReceived.reset();
            device.packetsSent.reset();
        }
    }
    std::vector<std::string> joined;
    for (const StationRow& row : stations) {
        const std::optional<std::string> mac = normaliseMac(row.mac);
        if (!mac) {
            continue;
        }
        if (!devices_.contains(*mac) && !baseline) {
            joined.push_back(*mac);
        }
        Device& device = deviceFor(*mac, now);
        device.wireless = true;
        device.online = true;
        device.packetsReceived = row.packetsReceived;
        device.packetsSent = row.packetsSent;
        device.lastSeen = now;
    }
    if (leases != nullptr) {
        for (auto& [mac, device] : devices_) {
            if (!device.wireless) {
                device.online = false;
            }
        }
        for (const LeaseRow& lease : *leases) {
            const std::optional<std::string> mac = normaliseMac(lease.mac);
            if (!mac) {
                continue;
            }
            Device& device = deviceFor(*mac, now);
            device.hostName = lease.hostName;
            device.ip = lease.ip;
            if (!device.wireless) {
                device.online = true;
                device.lastSeen = now;
            }
        }
    }
    for (const std::string& mac : joined) {
        const Device& device = devices_.at(mac);
        joins.push_back({mac, device.maker, device.hostName, now});
    }
    return joins;
}

bool DeviceList::rename(std::string_view mac, std::string name) {
    const std::optional<std::string> key = normaliseMac(mac);
    const auto at = key ? devices_.find(*key) : devices_.end();
    if (at == devices_.end()) {
        return false;
    }
    if (at->second.name != name) {
        at->second.name = std::move(name);
        bookChanged_ = true;
    }
    return true;
}

std::vector<Device> DeviceList::devices() const {
    std::vector<Device> all;
    all.reserve(devices_.size());
    for (const auto& [mac, device] : devices_) {
        all.push_back(device);
    }
    std::ranges::stable_sort(all, [](const Device& a, const Device& b) {
        if (a.online != b.online) {
            return a.online;
        }
        return std::tie(a.shownName(), a.mac) < std::tie(b.shownName(), b.mac);
    });
    return all;
}

DeviceBook DeviceList::book() const {
    DeviceBook book;
    for (const auto& [mac, device] : devices_) {
        book.emplace(mac, KnownDevice{device.name, device.firstSeen, device.lastSeen});
    }
    return book;
}

TrayNotice joinNotice(const DeviceJoin& join) {
    std::string body = join.maker.empty() ? std::string(texts::kUnknownMaker) : join.maker;
    if (!join.hostName.empty()) {
        body += ' ';
        body += join.hostName;
    }
    body += texts::kMacOpen;
    body += join.mac;
    body += texts::kMacClose;
    return {std::string(texts::kDeviceJoinedTitle), std::move(body), NoticeTopic::device};
}

DeviceWatch::DeviceWatch(ProgramContext& context)
    : context_(context),
      file_(deviceNamesFileOf(context)),
      names_(loadDeviceNames(file_, context.now())),
      // Without a file read whole, nobody knows which of today's devices are new: the first
      // pass's are taken as they are rather than each told as a join.
      list_(names_.devices, names_.state != DeviceNames::State::read) {}

DeviceWatch::~DeviceWatch() {
    saveBeforeEnd();
}

void DeviceWatch::saveBeforeEnd() {
    // A run that never reached the router has nothing newer than the file.
    if (lastSave_ || list_.bookChanged()) {
        if (saveDeviceNames(file_, names_, list_.book()).saved) {
            lastSave_.reset();
            list_.bookSaved();
        }
    }
}

void DeviceWatch::tellNamesProblem(std::string_view title, std::string_view reason) {
    if (problemTold_) {
        return;
    }
    problemTold_ = true;
    context_.host.notify(
        {std::string(title), pathToGbk(file_) + "\n" + std::string(reason), NoticeTopic::device});
}

void DeviceWatch::afterPass() {
    if (!names_.problem.empty()) {
        tellNamesProblem(names_.state == DeviceNames::State::damaged ? texts::kNamesDamaged
                                                                     : texts::kNamesUnreadable,
                         names_.problem);
    }
    if (context_.lastPass.result != PassRecord::Result::reachable || !context_.routerStatus) {
        return;
    }
    // A hidden window's pass reads the first page only, and adds nothing for the device list:
    // the requests while hidden are held to one a tick. Who joined meanwhile is told at the
    // first pass after the window shows again; a device that came and went unseen is missed.
    const std::optional<StationPage>& first = context_.routerStatus->stations;
    if (!first) {
        return;
    }
    std::vector<StationRow> stations = first->rows;
    for (const int page : laterStationPages(*first)) {
        StationPage later = readStationList(requestRouterPage(context_, stationPageTarget(page)));
        // A list that changed between the pages may repeat a station; the list keys on its MAC.
        std::ranges::move(later.rows, std::back_inserter(stations));
    }
    std::optional<std::vector<LeaseRow>> leases;
    if (wantsDhcpClients(windowOpen_, list_.hasNeverSeen(stations))) {
        // A list that did not come says nothing of who left: read as empty, it would show
        // every wired device gone until the next pass.
        const RouterReply reply = fetchRouterPage(context_, kDhcpClientsPage);
        if (reply.outcome.succeeded()) {
            leases = readDhcpClients(reply.body);
        }
    }
    const SeenAt now = context_.now();
    for (const DeviceJoin& join : list_.observe(stations, leases ? &*leases : nullptr, now)) {
        context_.host.notify(joinNotice(join));
    }
    if (list_.bookChanged() || !lastSave_ || now - *lastSave_ >= kLastSeenSavePeriod) {
        save();
    }
    if (onListRead) {
        onListRead();
    }
}

bool DeviceWatch::rename(std::string_view mac, std::string name) {
    if (!list_.rename(mac, std::move(name))) {
        return false;
    }
    save();
    return !list_.bookChanged();
}

void DeviceWatch::save() {
    lastSave_ = context_.now();
    const DeviceNamesSaved saved = saveDeviceNames(file_, names_, list_.book());
    if (saved.saved) {
        list_.bookSaved();
        saveProblem_.clear();
        return;
    }
    saveProblem_ = saved.reason;
    tellNamesProblem(texts::kNamesNotSaved, saved.reason);
}

}  // namespace routerdesk
