/*
 * Sets the data and user roots at startup and reads and writes the window state file. SetUpFolders
 * finds the GameData from the --data option, the program's own folder and the built-in data
 * folder, and sets it as the game root. It then chooses the user folder from the options and
 * environment, sets it, and prepares it. The window state goes through the host path functions, so
 * it is read and written under whichever roots were set.
 */
#include "main/Folders.h"

#include "common/Log.h"
#include "common/Path.h"
#include "data/DatArchive.h"
#include "platform/GameFolders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace quolis {

namespace {

std::string Environment(const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr ? std::string(v) : std::string();
}

} // namespace

void SetUpFolders(const LaunchOptions& options) {
    FolderSearch search;
    search.dataOption = options.dataDir;
    search.exeDir = ExecutableDir();
    search.builtInDir = QUOLIS_INSTALLED_DATA_DIR;
    DataLocation data = LocateGameData(search);
    SetGameRoot(data.root);
    UserFolderEnvironment env;
    env.userDirOption = options.userDir;
    env.xdgDataHome = Environment("XDG_DATA_HOME");
    env.home = Environment("HOME");
    // When HOME is unset or empty, the home folder comes from the current user's password database
    // entry.
    if (env.home.empty()) {
        if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir != nullptr) {
            env.home = pw->pw_dir;
        }
    }
    // An installed data folder is not checked and counts as not writable.
    bool writable = !data.installed && DataFolderWritable(data.root);
    std::string user = ChooseUserFolder(data, env, writable);
    SetUserRoot(user);
    // An empty choice means there is no user folder, so there is nothing to prepare.
    if (user.empty()) {
        return;
    }
    std::string error;
    if (!PrepareUserFolder(user, &error)) {
        std::fprintf(stderr, "quolis: %s; the game starts, but saves and settings are not kept\n",
                     error.c_str());
    }
}

std::optional<WindowState> ReadWindowState() {
    ByteBuffer bytes;
    if (!ReadHostFile(HostReadPath(WindowState::kFile), bytes)) {
        return std::nullopt;
    }
    return ParseWindowState(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void WriteWindowState(const WindowState& state) {
    std::string host = HostWritePath(WindowState::kFile);
    std::error_code ec;
    // The error is dropped here; a folder that could not be made shows up as the failed write
    // below.
    std::filesystem::create_directories(std::filesystem::path(host).parent_path(), ec);
    if (!WriteHostFileAtomic(host, FormatWindowState(state))) {
        LogLine("cannot write the window state to " + host);
    }
}

} // namespace quolis
