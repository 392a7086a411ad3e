// routerdesk-cli's run over the real transport against the simulated router: the login from the
// GUI's settings file, and the device window's names shown without the file being written.
#include <gtest/gtest.h>

#include "app/device_names.h"
#include "cli/run.h"
#include "core/settings.h"
#include "platform/files.h"
#include "tests/integration/sim_fixture.h"
#include "tests/support/temp_folder.h"

namespace routerdesk {
namespace {

namespace fs = std::filesystem;

class CliAgainstRouterTest : public testing::SimulatedRouterTest {
  protected:
    int run(std::vector<std::string> arguments) {
        out.clear();
        err.clear();
        const cli::Console console{
            [this](std::string_view text) { out += text; },
            [this](std::string_view text) { err += text; },
            [](const char*) { return std::optional<std::string>(); },
            [](std::function<void()>) {},
            [] { return makeHttpTransport(); },
        };
        return cli::run(arguments, console);
    }

    std::string settingsPath() const {
        const std::u8string text = settings.u8string();
        return std::string(text.begin(), text.end());
    }

    testing::TempFolder folder;
    // A Chinese name on the path, as the GUI's own file has.
    fs::path settings = folder.path() / fs::path(u8"配置") / fs::path(kSettingsFileName);
    std::string out, err;
};

TEST_F(CliAgainstRouterTest, LogsInWithTheGuisSettingsFile) {
    fs::create_directories(settings.parent_path());
    ASSERT_TRUE(saveLogin(context.login, settings).saved);
    EXPECT_EQ(run({"--settings", settingsPath(), "status", "--json"}), cli::kDone) << err;
    EXPECT_NE(out.find("\"ssid\": \"TP-LINK_\xE5\xAE\xA2\xE5\x8E\x85\""), std::string::npos) << out;

    // The login in the file is what the router gets: a wrong one is refused as such.
    RouterLogin wrong = context.login;
    wrong.password = "wrong";
    ASSERT_TRUE(saveLogin(wrong, settings).saved);
    EXPECT_EQ(run({"--settings", settingsPath(), "status"}), cli::kLoginRefused);
    EXPECT_EQ(out, "");
}

TEST_F(CliAgainstRouterTest, SettingsFileWithoutALoginIsAUsageMistake) {
    fs::create_directories(settings.parent_path());
    ASSERT_TRUE(replaceFileAtomically(settings, "[Other]\r\nx=1\r\n").written);
    EXPECT_EQ(run({"--settings", settingsPath(), "status"}), cli::kUsage);
    EXPECT_NE(err.find("holds no router login"), std::string::npos) << err;
    EXPECT_EQ(router.requests().size(), 0u) << "nothing was sent";
}

// The names the user gave in the device window show in the list; the window's file is read, never
// written, so a GUI running beside the tool keeps its own.
TEST_F(CliAgainstRouterTest, ClientsShowTheNamesGivenAndLeaveTheNamesFileAlone) {
    fs::create_directories(settings.parent_path());
    ASSERT_TRUE(saveLogin(context.login, settings).saved);
    ProgramContext probe(host, makeHttpTransport());
    probe.settingsFile = settings;
    const fs::path namesFile = deviceNamesFileOf(probe);
    const auto now = std::chrono::system_clock::now();
    // The simulator's first station: its MAC, a name given in the window (客厅电视).
    run({"--settings", settingsPath(), "clients", "--json"});
    const std::size_t macAt = out.find("\"mac\": \"");
    ASSERT_NE(macAt, std::string::npos) << out << err;
    const std::string mac = out.substr(macAt + 8, 17);
    DeviceBook book;
    book[mac] = KnownDevice{"\xBF\xCD\xCC\xFC\xB5\xE7\xCA\xD3", now, now};
    const std::string content = deviceNamesContent(book);
    ASSERT_TRUE(replaceFileAtomically(namesFile, content).written);

    EXPECT_EQ(run({"--settings", settingsPath(), "clients", "--json"}), cli::kDone) << err;
    EXPECT_NE(out.find("\"mac\": \"" + mac +
                       "\", \"name\": \"\xE5\xAE\xA2\xE5\x8E\x85\xE7\x94\xB5"
                       "\xE8\xA7\x86\""),
              std::string::npos)
        << out;
    EXPECT_EQ(readWholeFile(namesFile).bytes, content);
}

}  // namespace
}  // namespace routerdesk
