/*
 * Tests how firmware status pages are told apart and read. `recogniseDialect` judges a page as
 * English or Chinese from the layout of the first witness array that settles it; a page where no
 * witness decides gives no dialect. `readEnglishArray` splits an English array into its values,
 * and `englishCode` accepts a value as a numeric code only under strict rules. Chinese pages come
 * from the router simulator's page renderer, so the tests follow its layouts.
 */
#include "status/firmware_dialect.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>

#include "tests/support/case_name.h"
#include "tools/router-sim/firmware_page.h"

namespace routerdesk {
namespace {

using sim::ScriptValue;

// The array openings that can reveal the dialect; when one is absent or holds too little to judge,
// the next one is tried.
constexpr std::array<std::string_view, 2> kStatusWitnesses = {"var lanPara = new Array(",
                                                              "var wanPara = new Array("};

// A simulated Chinese LAN array of three quoted values, rendered in the layout under test.
std::string chineseLan(sim::ArrayLayout layout) {
    return sim::renderFirmwarePage({sim::renderScriptArray(
        "lanPara",
        {ScriptValue::quote("00-0A-EB-13-7B-00"), ScriptValue::quote("192.168.1.1"),
         ScriptValue::quote("255.255.255.0")},
        layout)});
}

// `dialect` is empty when the page should settle nothing.
struct DialectCase {
    const char* name;
    std::string page;
    std::optional<FirmwareDialect> dialect;
};

class DialectTest : public ::testing::TestWithParam<DialectCase> {};

TEST_P(DialectTest, TellsTheWriterByItsArrays) {
    EXPECT_EQ(recogniseDialect(GetParam().page, kStatusWitnesses), GetParam().dialect);
}

// English arrays keep several values per row with ", " between them and close on "0,0"; Chinese
// ones put one value per line. A lone value such as "7 " fits both, so the WAN array later in that
// page decides.
INSTANTIATE_TEST_SUITE_P(
    Table, DialectTest,
    ::testing::Values(
        DialectCase{"english_rows", "var lanPara = new Array(\n\"m\", \"i\", \"k\", \n0,0 );",
                    FirmwareDialect::english},
        DialectCase{"english_one_line_no_blanks", "var lanPara = new Array(\n1,2,3,0,0 );",
                    FirmwareDialect::english},
        DialectCase{"chinese_line_per_value", chineseLan(sim::ArrayLayout::linePerValue),
                    FirmwareDialect::chinese},
        // The simulator's one-line misbehaviour is a Chinese page whose values open on the
        // first line: it stays Chinese, its values keep their blanks.
        DialectCase{"chinese_values_on_opening_line", chineseLan(sim::ArrayLayout::oneLine),
                    FirmwareDialect::chinese},
        DialectCase{"lan_missing_wan_tells", "var wanPara = new Array(\n4, \"m\", \n0,0 );",
                    FirmwareDialect::english},
        DialectCase{"single_value_tells_nothing_next_witness_does",
                    "var lanPara = new Array(\n7 );var wanPara = new Array(\n4,\n3,\n0,0 );",
                    FirmwareDialect::chinese},
        DialectCase{"no_witness", "var statusPara = new Array(\n1,\n2 );", std::nullopt},
        DialectCase{"empty_page", "", std::nullopt}),
    testing::CaseName());

struct ValuesCase {
    const char* name;
    std::string arrayText;
    std::vector<std::string> values;
};

class EnglishValuesTest : public ::testing::TestWithParam<ValuesCase> {};

// Wraps the array text as array "a" and reads it from its opening, so the closing ");" ends the
// values.
TEST_P(EnglishValuesTest, ValuesWithoutTheSeparatorsBlank) {
    const std::string page = "var a = new Array(" + GetParam().arrayText + ");";
    EXPECT_EQ(readEnglishArray(page, "var a = new Array("), GetParam().values);
}

// Quotes are dropped and a comma inside a closed quote does not split. A quote not followed by a
// separator stays in the value, and a quote never closed ends at the next comma. A trailing ",\n"
// adds no empty value, and nothing at all gives no values.
INSTANTIATE_TEST_SUITE_P(
    Table, EnglishValuesTest,
    ::testing::Values(
        ValuesCase{"one_row",
                   "\n\"00-0A\", \"192.168.0.1\", 3, \n0,0 ",
                   {"00-0A", "192.168.0.1", "3", "0", "0"}},
        ValuesCase{"one_line", "\n0,8,\"TP-LINK\",\"\",1", {"0", "8", "TP-LINK", "", "1"}},
        ValuesCase{"line_per_value", "\n1,\n\"Net\",\n15,\n", {"1", "Net", "15"}},
        ValuesCase{"dns_pair_stays_one_value",
                   "\n2, \"0.0.0.0 , 0.0.0.0\", \"\", 0",
                   {"2", "0.0.0.0 , 0.0.0.0", "", "0"}},
        ValuesCase{"unescaped_quote_inside", "\n\"a\"b\",\n1", {"a\"b", "1"}},
        ValuesCase{"quote_never_closed_stays_cut", "\n\"abc, 1", {"abc", "1"}},
        // GBK bytes pass unchanged; a comma starts a new value only at a character start.
        ValuesCase{"gbk_text", "\n\"\xBF\xCD\xCC\xFC\",\n1", {"\xBF\xCD\xCC\xFC", "1"}},
        ValuesCase{"empty", "", {}}),
    testing::CaseName());

// Only one to three ASCII digits count: no sign, no blank or newline, and nothing after them.
TEST(EnglishCodeTest, WholeNumbersOfUpToThreeDigits) {
    EXPECT_EQ(englishCode("15"), 15);
    EXPECT_EQ(englishCode("0"), 0);
    for (const std::string_view notCode : {"", "1 ", "-1", "+1", "1a", "1234", "\n1"}) {
        EXPECT_EQ(englishCode(notCode), std::nullopt) << notCode;
    }
}

}  // namespace
}  // namespace routerdesk
