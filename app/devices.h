// Who is on the network: the router's stations and DHCP leases joined by MAC, each with its
// maker, the name the user gave it and when it was first and last seen; a device never seen
// before that joins the Wi-Fi is an event worth a notification.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/device_names.h"
#include "core/program_context.h"
#include "core/tray.h"
#include "status/device_reading.h"

namespace routerdesk {

// ---- Which pages a pass asks for --------------------------------------------------------------

// The station pages after the first that the first one says exist: none while one page holds
// every station, and never more than a router could fill.
std::vector<int> laterStationPages(const StationPage& first);

// The DHCP list is asked for on every pass while the device window is open, and otherwise only
// on the pass that finds a station whose MAC has never been seen, for its host name.
bool wantsDhcpClients(bool deviceWindowOpen, bool neverSeenStation);

// ---- The list ---------------------------------------------------------------------------------

struct Device {
    std::string mac;       // "AA-BB-CC-DD-EE-FF"
    std::string name;      // given by the user, GBK; empty when none was given
    std::string hostName;  // the DHCP lease's, GBK; empty when not known
    std::string ip;        // the DHCP lease's
    std::string maker;     // GBK; empty when the registry does not know the MAC's block
    // Seen on the Wi-Fi in this run; a device known only from a DHCP lease is wired.
    bool wireless = false;
    // Listed as a station on the last pass, or, wired, in the last DHCP list read.
    bool online = false;
    std::optional<long long> packetsReceived, packetsSent;  // the station's, while listed
    SeenAt firstSeen;
    SeenAt lastSeen;

    // What a list shows as its name: the user's, else the host name.
    const std::string& shownName() const { return name.empty() ? hostName : name; }
};

// A device never seen before joined the Wi-Fi.
struct DeviceJoin {
    std::string mac;
    std::string maker;     // GBK, empty when not known
    std::string hostName;  // GBK, empty when the DHCP list did not name it
    SeenAt at;
};

class DeviceList {
  public:
    // `known` from the names file. With `baseline` (no names file yet, the program's first run)
    // the devices of the first pass are known from then on, and no event.
    DeviceList(DeviceBook known, bool baseline);

    // Whether any of these stations has a MAC never seen before.
    bool hasNeverSeen(std::span<const StationRow> stations) const;

    // One pass: the stations of every page, and the DHCP leases when the pass read them. Gives
    // the joins, in the stations' order.
    std::vector<DeviceJoin> observe(std::span<const StationRow> stations,
                                    const std::vector<LeaseRow>* leases, SeenAt now);

    // The name the user typed (GBK); an empty one gives the host name back. False for a MAC the
    // list does not hold.
    bool rename(std::string_view mac, std::string name);

    // Every device known, online ones first, then by the name shown and the MAC.
    std::vector<Device> devices() const;

    // What the names file keeps.
    DeviceBook book() const;

    // Whether the names file would now get another device or name (not merely newer times).
    bool bookChanged() const { return bookChanged_; }
    void bookSaved() { bookChanged_ = false; }

  private:
    Device& deviceFor(const std::string& mac, SeenAt now);

    std::map<std::string, Device, std::less<>> devices_;
    bool baseline_;
    bool bookChanged_ = false;
};

// What the notification says (GBK).
TrayNotice joinNotice(const DeviceJoin& join);

// ---- In the program ---------------------------------------------------------------------------

// The device list fed by the refresh passes: the tray calls afterPass() at the end of each pass
// and shows what it hands to the host; the device window reads list() and calls setWindowOpen
// and rename.
class DeviceWatch {
  public:
    // Reads the names file beside the context's settings file; a damaged or unreadable one is
    // told once, as a notification, at the first pass.
    explicit DeviceWatch(ProgramContext& context);
    ~DeviceWatch();  // keeps the last-seen times
    DeviceWatch(const DeviceWatch&) = delete;
    DeviceWatch& operator=(const DeviceWatch&) = delete;

    // After a refresh pass that reached the router: the later station pages and the DHCP list
    // as the rule above says, then the joins notified. A pass of a hidden main window read no
    // station page, and this asks for none.
    void afterPass();

    void setWindowOpen(bool open) { windowOpen_ = open; }
    // Called at the end of each pass that reached the router, after the list took it in: the
    // device window refills itself from list().
    std::function<void()> onListRead;
    // Saves at once; false (and a notification) when the file could not be written.
    bool rename(std::string_view mac, std::string name);
    // Why the last save failed (GBK), for the window the user just typed a name in: the
    // notification is told once a run, and a later failure would otherwise go unsaid. Empty
    // after a save that worked.
    const std::string& saveProblem() const { return saveProblem_; }
    // Writes the names file when it has changed since the last save.
    void save();
    // The last-seen times too, quietly: the program is ending and nothing is left to tell a
    // failure in.
    void saveBeforeEnd();

    const DeviceList& list() const { return list_; }
    const DeviceNames& namesFile() const { return names_; }

  private:
    void tellNamesProblem(std::string_view title, std::string_view reason);

    ProgramContext& context_;
    std::filesystem::path file_;
    DeviceNames names_;
    DeviceList list_;
    bool windowOpen_ = false;
    bool problemTold_ = false;
    std::optional<SeenAt> lastSave_;
    std::string saveProblem_;
};

}  // namespace routerdesk
