// The settings file: where it lives, and the router login it keeps between runs.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "core/program_context.h"
#include "core/router_login.h"

namespace routerdesk {

// UTF-8 here; the path holds it in the platform's own form (UTF-16 on Windows), so the name
// never passes through the process's ANSI code page.
inline constexpr std::u8string_view kSettingsFileName = u8"无线路由配置.ini";

// The names inside the file, in GBK as they stand there.
inline constexpr std::string_view kLoginSection = "\xB5\xC7\xC2\xBC\xD0\xC5\xCF\xA2";  // 登录信息
inline constexpr std::string_view kAccountKey = "\xD5\xCB\xBB\xA7";                    // 账户
inline constexpr std::string_view kPasswordKey = "\xC3\xDC\xC2\xEB";                   // 密码
inline constexpr std::string_view kPortKey = "\xB6\xCB\xBF\xDA";                       // 端口
inline constexpr std::string_view kManagementIpKey = "IP\xB9\xDC\xC0\xED";             // IP管理

struct SettingsSaveResult {
    bool saved = false;
    std::filesystem::path path;  // the settings file, for the message that tells the user
    std::string reason;          // the system's words, GBK; empty when saved
};

// What the system says about the places the settings file may live.
struct SettingsPlaces {
    std::filesystem::path programFolder;
    bool programFolderWritable = false;
    bool fileBesideProgram = false;    // the settings file is there already
    bool programInstalled = false;     // the program lies in an installed tree (installedProgram)
    std::filesystem::path userFolder;  // the user's settings folder; empty when there is none
};

// Beside the program when the file is there or could be made there: a copy of the program on a
// stick keeps its login with it. Otherwise, in an installed program's read-only folder, the
// user's settings folder, with the same name and format. An installed program's folder counts
// as read-only also when it is writable (root's /usr/bin, a prefix in the user's home): the
// login and logs do not belong among the programs of /usr/bin, and a package's removal would
// leave them there.
std::filesystem::path chooseSettingsFile(const SettingsPlaces& places);

// Whether the program in `programFolder` (its bin/) was installed: the data folder an install puts
// beside bin/ (<prefix>/share/routerdesk) is there. Never on Windows, which has no such tree.
bool installedProgram(const std::filesystem::path& programFolder);

// The system's answers for this process, asked anew on every call.
SettingsPlaces settingsPlaces();

// chooseSettingsFile(settingsPlaces()): the GUI and the command-line tool find the same file.
std::filesystem::path settingsFilePath();

// The context's settings file: the one settingsFilePath finds unless the context names another.
inline std::filesystem::path settingsFileOf(const ProgramContext& context) {
    return context.settingsFile.empty() ? settingsFilePath() : context.settingsFile;
}

// A message that tells the user to delete the settings file "程序目录下的" (in the program's
// folder) names the folder the file is really in when that is another one: an installed
// program keeps it in the user's settings folder, where nobody would look for it otherwise.
std::string withSettingsFolder(std::string_view message, const std::filesystem::path& file,
                               const std::filesystem::path& programFolder);

// Replaces the four fields with what the file holds, unscrambled. Never fails: a file, section
// or key that is missing or cannot be read gives the empty text.
void loadLogin(RouterLogin& login);
void loadLogin(RouterLogin& login, const std::filesystem::path& file);

// Writes the four fields, scrambled, in one replacement of the whole file; the rest of the file
// stays as it was; the user's settings folder is made first when it is missing. On failure the
// old file is left untouched.
[[nodiscard]] SettingsSaveResult saveLogin(const RouterLogin& login);
[[nodiscard]] SettingsSaveResult saveLogin(const RouterLogin& login,
                                           const std::filesystem::path& file);

}  // namespace routerdesk
