/*
 * Checks parseArguments against command lines. A parameterized table asserts that each line gives
 * either the expected command or a single-line error containing a given fragment. A separate test
 * checks the option values the command alone cannot show: router host and port, user, password
 * file, switch state, wait time, new name, output format and settings file.
 */
#include "cli/arguments.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/case_name.h"

namespace routerdesk::cli {
namespace {

// One table row. An empty command means the parse must fail, with errorHas as the fragment the
// error must contain.
struct ArgumentsCase {
    const char* name;
    std::vector<std::string> arguments;
    // Expected: the command, or an error holding `errorHas`.
    std::optional<Command> command;
    const char* errorHas = "";
};

class ArgumentsTest : public ::testing::TestWithParam<ArgumentsCase> {};

// When a command is expected, ASSERT stops before options is dereferenced if the parse failed, and
// prints the error. Otherwise the error must contain the fragment and have no line feed.
TEST_P(ArgumentsTest, ReadsTheCommandOrNamesTheMistake) {
    const ArgumentsCase& c = GetParam();
    const ParsedArguments parsed = parseArguments(c.arguments);
    if (c.command) {
        ASSERT_TRUE(parsed.options) << parsed.error;
        EXPECT_EQ(parsed.options->command, *c.command);
    } else {
        EXPECT_FALSE(parsed.options);
        EXPECT_NE(parsed.error.find(c.errorHas), std::string::npos) << parsed.error;
        EXPECT_EQ(parsed.error.find('\n'), std::string::npos) << "one line: " << parsed.error;
    }
}

using S = std::vector<std::string>;
// The rows also pin the ordering rules. An unknown option is reported even when --help comes after
// it, and global options may come before the command. After "--", a word starting with a dash is
// taken as the rename argument. A password on the command line is refused in both spellings, and
// the error points to the environment variable or the file option.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, ArgumentsTest,
    ::testing::Values(
        ArgumentsCase{"status", S{"status"}, Command::status},
        ArgumentsCase{"unknownOptionBeforeHelp", S{"dial", "--bogus-later", "--help"}, std::nullopt,
                      "unknown option --bogus-later"},
        ArgumentsCase{"helpAlone", S{"--help"}, Command::help},
        ArgumentsCase{"shortHelp", S{"-h"}, Command::help},
        ArgumentsCase{"version", S{"--version"}, Command::version},
        ArgumentsCase{"optionsBeforeCommand", S{"--settings", "a.ini", "clients", "--json"},
                      Command::clients},
        ArgumentsCase{"renameAfterDoubleDash", S{"rename", "--", "-dash-"}, Command::rename},
        ArgumentsCase{"nothing", S{}, std::nullopt, "no command"},
        ArgumentsCase{"unknownCommand", S{"stauts"}, std::nullopt, "unknown command 'stauts'"},
        ArgumentsCase{"unknownShortOption", S{"-x", "status"}, std::nullopt, "unknown option -x"},
        ArgumentsCase{"passwordRefused", S{"--password", "secret", "status"}, std::nullopt,
                      "ROUTERDESK_PASSWORD"},
        ArgumentsCase{"passwordWithEqualsRefused", S{"--password=secret", "status"}, std::nullopt,
                      "--password-file"},
        ArgumentsCase{"wifiWithoutState", S{"wifi"}, std::nullopt, "'on' or 'off'"},
        ArgumentsCase{"wifiMaybe", S{"wifi", "maybe"}, std::nullopt, "not 'maybe'"},
        ArgumentsCase{"renameWithoutName", S{"rename"}, std::nullopt, "needs the new SSID"},
        ArgumentsCase{"renameEmpty", S{"rename", ""}, std::nullopt, "empty"},
        ArgumentsCase{"renameTwoWords", S{"rename", "a", "b"}, std::nullopt, "quote"},
        ArgumentsCase{"statusExtraWord", S{"status", "now"}, std::nullopt, "unexpected 'now'"},
        ArgumentsCase{"jsonWithDial", S{"dial", "--json"}, std::nullopt, "--json goes with"},
        ArgumentsCase{"prometheusWithClients", S{"clients", "--prometheus"}, std::nullopt,
                      "--prometheus goes with status"},
        ArgumentsCase{"bothFormats", S{"status", "--json", "--prometheus"}, std::nullopt,
                      "exclude"},
        ArgumentsCase{"waitWithStatus", S{"status", "--wait"}, std::nullopt, "--wait goes with"},
        ArgumentsCase{"waitZero", S{"dial", "--wait=0"}, std::nullopt, "from 1 to 86400"},
        ArgumentsCase{"waitWord", S{"dial", "--wait=soon"}, std::nullopt, "not 'soon'"},
        ArgumentsCase{"flagWithValue", S{"status", "--json=yes"}, std::nullopt, "takes no value"},
        ArgumentsCase{"settingsWithoutValue", S{"status", "--settings"}, std::nullopt,
                      "--settings needs a value"},
        ArgumentsCase{"settingsAndRouter",
                      S{"--settings", "a", "--router", "h", "--user", "u", "status"}, std::nullopt,
                      "exclude"},
        ArgumentsCase{"routerWithoutUser", S{"--router", "h", "status"}, std::nullopt,
                      "--router needs --user"},
        ArgumentsCase{"userWithoutRouter", S{"--user", "u", "status"}, std::nullopt,
                      "go with --router"},
        ArgumentsCase{"portOutOfRange", S{"--router", "h:70000", "--user", "u", "status"},
                      std::nullopt, "HOST:PORT"},
        ArgumentsCase{"portMissing", S{"--router", "h:", "--user", "u", "status"}, std::nullopt,
                      "HOST:PORT"},
        ArgumentsCase{"hostMissing", S{"--router", ":80", "--user", "u", "status"}, std::nullopt,
                      "HOST:PORT"},
        ArgumentsCase{"hostWithPath", S{"--router", "h/x", "--user", "u", "status"}, std::nullopt,
                      "HOST:PORT"}),
    testing::CaseName());

// The values that the table above cannot show by the command alone.
TEST(ArgumentsValuesTest, CarriesWhatTheCommandNeeds) {
    // Explicit port, user and password file, wifi off, and a bare --wait last with no word after
    // it.
    const S wifi{"--router", "10.0.0.1:8080", "--user", "admin", "--password-file",
                 "pw",       "wifi",          "off",    "--wait"};
    const ParsedArguments a = parseArguments(wifi);
    ASSERT_TRUE(a.options) << a.error;
    EXPECT_FALSE(a.options->switchOn);
    // A bare --wait takes kDefaultWaitSeconds.
    EXPECT_EQ(a.options->waitSeconds, kDefaultWaitSeconds);
    EXPECT_EQ(a.options->routerHost, "10.0.0.1");
    EXPECT_EQ(a.options->routerPort, "8080");
    EXPECT_EQ(a.options->user, "admin");
    EXPECT_EQ(a.options->passwordFile, "pw");

    // A number right after --wait is its time; the port defaults to the router's 80.
    const ParsedArguments b =
        parseArguments(S{"--router=192.168.1.1", "--user=u", "broadcast", "on", "--wait", "12"});
    // Here the options are given with "=" instead of as separate words.
    ASSERT_TRUE(b.options) << b.error;
    EXPECT_TRUE(b.options->switchOn);
    EXPECT_EQ(b.options->waitSeconds, 12);
    EXPECT_EQ(b.options->routerPort, "80");

    // --wait takes no word that is not a number: "rename --wait 客厅" renames to 客厅.
    const ParsedArguments c = parseArguments(S{"rename", "--wait", "\xE5\xAE\xA2\xE5\x8E\x85"});
    // The parse must succeed. The word is left for rename rather than rejected as a wait time,
    // unlike "--wait=soon" in the table.
    ASSERT_TRUE(c.options) << c.error;
    EXPECT_EQ(c.options->newName, "\xE5\xAE\xA2\xE5\x8E\x85");
    EXPECT_EQ(c.options->waitSeconds, kDefaultWaitSeconds);

    // Without --wait, waitSeconds holds no value, and without --settings the settings file stays
    // empty.
    const ParsedArguments d = parseArguments(S{"status", "--prometheus"});
    ASSERT_TRUE(d.options);
    EXPECT_EQ(d.options->format, OutputFormat::prometheus);
    EXPECT_FALSE(d.options->waitSeconds);
    EXPECT_TRUE(d.options->settingsFile.empty());
}

}  // namespace
}  // namespace routerdesk::cli
