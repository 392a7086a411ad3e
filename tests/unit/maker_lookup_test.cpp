#include "app/maker_lookup.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace routerdesk {
namespace {

TEST(MakerLookupTest, FindsTheRegisteredBlockInAnySpelling) {
    struct Case {
        std::string_view mac;
        std::optional<std::string_view> maker;
    };
    const Case cases[] = {
        {"A4-83-E7-12-34-56", "Apple, Inc."},
        {"a4:83:e7:12:34:56", "Apple, Inc."},
        {"640980aabbcc", "Xiaomi Communications Co Ltd"},
        // The ends of the table.
        {"00-00-00-00-00-01", "XEROX CORPORATION"},
        {"FC-FF-AA-00-00-01", "IEEE Registration Authority"},
        // Blocks nobody holds, beside and beyond held ones; a locally administered address.
        {"FC-FF-AB-00-00-01", std::nullopt},
        {"FF-FF-FF-FF-FF-FF", std::nullopt},
        {"02-1A-2B-3C-4D-5E", std::nullopt},
        // Not a MAC.
        {"A4-83", std::nullopt},
        {"ZZ-83-E7-12-34-56", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(makerOf(c.mac), c.maker) << c.mac;
    }
    EXPECT_GT(makerRegistrySize(), 30'000u);
}

TEST(MakerLookupTest, NamesAreShownInGbkOrFoldedToAscii) {
    // The registry's full-width comma is a GBK character.
    EXPECT_EQ(makerTextOf("20-32-33-00-00-01"), "SHENZHEN BILIAN ELECTRONIC CO.\xA3\xACLTD");
    // GBK has no a-umlaut: the name keeps its letters without the accent.
    EXPECT_EQ(makerTextOf("68-A4-0E-00-00-01"), "BSH Hausgerate GmbH");
    // No-break spaces become plain blanks.
    EXPECT_EQ(makerTextOf("44-B2-95-00-00-01"), "Sichuan AI-Link Technology Co., Ltd.");
    EXPECT_EQ(makerTextOf("02-00-00-00-00-01"), "");
}

}  // namespace
}  // namespace routerdesk
