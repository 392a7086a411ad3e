/*
 * Tests `confirmLogin`, which checks what was typed in the login window, saves it and reports the
 * outcome through a host message. It returns false and writes nothing when the account or password
 * is empty. It returns false and keeps the old login when saving fails. Messages arrive as GBK, so
 * the fixture converts them to UTF-8 before comparing.
 */
#include "app/confirm_login.h"

#include <gtest/gtest.h>

#include "platform/files.h"
#include "platform/gbk.h"
#include "core/settings.h"
#include "tests/support/recording_host.h"
#include "tests/support/scripted_transport.h"
#include "tests/support/temp_folder.h"

namespace routerdesk {
namespace {

using testing::RecordingHost;

class LoginTest : public ::testing::Test {
  protected:
    LoginTest() { context.settingsFile = folder.path() / "settings.ini"; }

    // `at` throws when fewer messages were shown, so a missing message fails rather than reading
    // past the end.
    std::string message(std::size_t i) { return gbkToUtf8(host.messages.at(i)); }

    testing::TempFolder folder;
    RecordingHost host;
    ProgramContext context{host, std::make_shared<testing::ScriptedTransport>()};
};

// Either missing field gives the same message, and neither attempt creates the file.
TEST_F(LoginTest, MissingAccountOrPasswordKeepsWindowOpenAndWritesNothing) {
    for (const RouterLogin& typed :
         {RouterLogin{"", "pw", "80", "ip"}, RouterLogin{"admin", "", "80", "ip"}}) {
        EXPECT_FALSE(confirmLogin(context, typed));
    }
    ASSERT_EQ(host.messages.size(), 2u);
    EXPECT_EQ(message(0), "没有输入 帐号 或 密码");
    EXPECT_EQ(message(1), "没有输入 帐号 或 密码");
    EXPECT_FALSE(std::filesystem::exists(context.settingsFile));
}

TEST_F(LoginTest, SavesAndLoadsBackEmptyPortAndIpIncluded) {
    // An account of blanks counts as entered, and the empty port and address must survive the save
    // and reload.
    const RouterLogin typed{"  ", "pw", "", ""};
    EXPECT_TRUE(confirmLogin(context, typed));
    EXPECT_EQ(context.login, typed);
    ASSERT_EQ(host.messages.size(), 1u);
    // The file is not beside the test program: the message says where it really is.
    EXPECT_EQ(message(0), "第一次配置完毕 如想重新配置 请删除 " +
                              gbkToUtf8(pathToGbk(folder.path())) +
                              " 下的 无线路由配置.ini 文件即可重新配置");
    // Starts from a default login so every field compared must come from the file.
    RouterLogin reread;
    loadLogin(reread, context.settingsFile);
    EXPECT_EQ(reread, typed);
}

TEST_F(LoginTest, FailedSaveNamesFileAndReasonAndKeepsWindowOpen) {
    // The parent folder does not exist, so the save has to fail.
    context.settingsFile = folder.path() / "no such folder" / "settings.ini";
    context.login = {"old", "old", "80", "ip"};
    EXPECT_FALSE(confirmLogin(context, {"admin", "admin", "80", "ip"}));
    ASSERT_EQ(host.messages.size(), 1u);
    const std::string shown = message(0);
    EXPECT_NE(shown.find("无法保存登录信息"), std::string::npos) << shown;
    EXPECT_NE(shown.find("no such folder"), std::string::npos) << shown;
    EXPECT_NE(shown.find("原因："), std::string::npos) << shown;
    // Something must follow the reason label, so the reason itself is not empty.
    EXPECT_GT(shown.size(), shown.find("原因：") + std::string("原因：").size());
    // A failed save leaves the login in use unchanged.
    EXPECT_EQ(context.login, (RouterLogin{"old", "old", "80", "ip"}));
}

}  // namespace
}  // namespace routerdesk
