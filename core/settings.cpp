// Moving the router login between the program and its settings file.
#include "core/settings.h"

#include <array>
#include <system_error>
#include <utility>

#include "platform/files.h"
#include "core/private_profile.h"
#include "core/scramble.h"

namespace routerdesk {
namespace {

// The file's order of the keys, which a first save keeps.
std::array<std::pair<std::string_view, std::string RouterLogin::*>, 4> loginKeys() {
    return {{{kAccountKey, &RouterLogin::account},
             {kPasswordKey, &RouterLogin::password},
             {kPortKey, &RouterLogin::port},
             {kManagementIpKey, &RouterLogin::managementIp}}};
}

}  // namespace

std::filesystem::path chooseSettingsFile(const SettingsPlaces& places) {
    const std::filesystem::path name(kSettingsFileName);
    if (places.fileBesideProgram || (places.programFolderWritable && !places.programInstalled) ||
        places.userFolder.empty()) {
        return places.programFolder / name;
    }
    return places.userFolder / name;
}

bool installedProgram(const std::filesystem::path& programFolder) {
#ifdef ROUTERDESK_INSTALLED_DATA_DIR
    std::error_code error;
    return !programFolder.empty() &&
           std::filesystem::is_directory(programFolder / ROUTERDESK_INSTALLED_DATA_DIR, error);
#else
    (void)programFolder;
    return false;
#endif
}

SettingsPlaces settingsPlaces() {
    SettingsPlaces places;
    places.programFolder = programDirectory();
    const FileReadResult beside =
        readWholeFile(places.programFolder / std::filesystem::path(kSettingsFileName));
    // A file there that cannot be read is still the user's file: nothing may stand in for it.
    places.fileBesideProgram = beside.status != FileStatus::missing;
    places.programFolderWritable = folderWritable(
        places.programFolder.empty() ? std::filesystem::path(".") : places.programFolder);
    places.programInstalled = installedProgram(places.programFolder);
    places.userFolder = userSettingsFolder();
    return places;
}

std::filesystem::path settingsFilePath() {
    return chooseSettingsFile(settingsPlaces());
}

std::string withSettingsFolder(std::string_view message, const std::filesystem::path& file,
                               const std::filesystem::path& programFolder) {
    // 程序目录下的
    constexpr std::string_view kProgramFolder = "\xB3\xCC\xD0\xF2\xC4\xBF\xC2\xBC\xCF\xC2\xB5\xC4";
    constexpr std::string_view kUnder = "\xCF\xC2\xB5\xC4";  // 下的
    std::string text(message);
    const std::filesystem::path folder = file.parent_path();
    const std::size_t at = text.find(kProgramFolder);
    if (at == std::string::npos || folder.empty() || folder == programFolder) {
        return text;
    }
    text.replace(at, kProgramFolder.size(), pathToGbk(folder) + " " + std::string(kUnder));
    return text;
}

void loadLogin(RouterLogin& login) {
    loadLogin(login, settingsFilePath());
}

void loadLogin(RouterLogin& login, const std::filesystem::path& file) {
    const FileReadResult read = readWholeFile(file);
    const PrivateProfile profile(read.status == FileStatus::ok ? read.bytes : std::string());
    for (const auto& [key, field] : loginKeys()) {
        login.*field = unscrambleText(profile.read(kLoginSection, key));
    }
}

SettingsSaveResult saveLogin(const RouterLogin& login) {
    return saveLogin(login, settingsFilePath());
}

SettingsSaveResult saveLogin(const RouterLogin& login, const std::filesystem::path& file) {
    const FileReadResult read = readWholeFile(file);
    if (read.status == FileStatus::failed) {
        // A file that is there but unreadable is not replaced by one holding only the login.
        return {false, file, read.reason};
    }
    if (read.status == FileStatus::missing && file.has_parent_path() &&
        file.parent_path() == userSettingsFolder()) {
        // The first save into the user's settings folder, which nobody has made yet. Any other
        // missing folder is a mistyped place, reported rather than made.
        if (FileWriteResult made = createFolders(file.parent_path()); !made.written) {
            return {false, file, std::move(made.reason)};
        }
    }
    PrivateProfile profile(read.bytes);
    for (const auto& [key, field] : loginKeys()) {
        // Cannot be refused: the names are fixed and a scrambled value is letters and digits.
        static_cast<void>(profile.write(kLoginSection, key, scrambleText(login.*field)));
    }
    FileWriteResult written = replaceFileAtomically(file, profile.content());
    return {written.written, file, std::move(written.reason)};
}

}  // namespace routerdesk
