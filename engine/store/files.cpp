/*
 * Reads, replaces and deletes whole files in the data folder, and reads assets from a separate
 * folder. Data file calls first pass through DataFilePath, which checks the name and needs the
 * preference store to have a folder open; asset paths get their own check and may contain
 * subfolders. Both kinds of read end in ReadWholeFile. Failures come back as return values, with
 * most of them also logged to stderr.
 */
#include "engine/store/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

#include "engine/store/prefs.h"

namespace engine {

namespace {

void Log(const std::string& message) {
    std::fprintf(stderr, "[files] %s\n", message.c_str());
}

bool IsPlainFileName(const std::string& name) {
    // The explicit length 3 makes the NUL character part of the set; without it the literal would
    // end before it.
    if (name.empty() || name.find_first_of(std::string("/\\\0", 3)) != std::string::npos) return false;
    if (name.find("..") != std::string::npos || name == ".") return false;
    // The store's database and its log live here too; a stray write over them would wreck every save.
    return name.rfind("prefs.sqlite3", 0) != 0;
}

std::optional<std::filesystem::path> DataFilePath(const std::string& name) {
    if (!IsPlainFileName(name)) {
        Log("refused data file name '" + name + "': a data file name is a plain file name");
        return std::nullopt;
    }
    const std::filesystem::path& dir = Prefs::Get().DataDir();
    if (dir.empty()) {
        Log("no data folder is open; '" + name + "' is not read or written");
        return std::nullopt;
    }
    return dir / name;
}

// Returns nothing, without logging, for a path that is missing or not a regular file. An empty
// file gives an empty string, so callers can tell the two apart.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        Log("cannot read " + path.string());
        return std::nullopt;
    }
    return bytes;
}

std::string ErrnoText() {
    return std::strerror(errno);
}

// A single write may accept fewer bytes than asked: if 4 of 10 are taken, the loop goes on with
// the other 6. A call interrupted by a signal is repeated.
bool WriteAll(int fd, const std::string& bytes) {
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}

}  // namespace

std::optional<std::string> ReadDataFile(const std::string& name) {
    const auto path = DataFilePath(name);
    if (!path) return std::nullopt;
    return ReadWholeFile(*path);
}

bool WriteDataFile(const std::string& name, const std::string& bytes) {
    const auto path = DataFilePath(name);
    if (!path) return false;
    std::error_code ec;
    std::filesystem::create_directories(path->parent_path(), ec);

    // Unique per process and call, so two writers never share a temporary file.
    static std::atomic<unsigned> counter{0};
    // The temporary file sits in the target's own folder because a rename cannot cross file
    // systems.
    const std::filesystem::path temp =
        path->parent_path() /
        ("." + name + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        Log("cannot create " + temp.string() + ": " + ErrnoText());
        return false;
    }
    // The data must be on disk before the rename makes it visible, or a crash could expose an empty file.
    const bool written = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    // The error text is saved before close, which may overwrite errno.
    const std::string writeError = written ? "" : ErrnoText();
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || ::rename(temp.c_str(), path->c_str()) != 0) {
        Log("cannot write " + path->string() + ": " + (written ? ErrnoText() : writeError));
        std::filesystem::remove(temp, ec);
        return false;
    }
    // Sync the folder so the rename itself survives a power cut.
    const int dirFd = ::open(path->parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Failing to open or sync the folder does not change the result, as the new content is already
    // in place.
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

// Also returns false when there was no such file to remove.
bool DeleteDataFile(const std::string& name) {
    const auto path = DataFilePath(name);
    if (!path) return false;
    std::error_code ec;
    return std::filesystem::remove(*path, ec) && !ec;
}

// The environment is consulted on each call, and an empty value counts as unset.
std::filesystem::path AssetsDir() {
    if (const char* dir = std::getenv("VORLANE_ASSETS_DIR"); dir && *dir) return dir;
#ifdef VORLANE_ASSETS_DIR
    return VORLANE_ASSETS_DIR;
#else
    return "assets";
#endif
}

std::optional<std::string> ReadAsset(const std::string& relPath) {
    const std::filesystem::path rel(relPath);
    bool plain = !relPath.empty() && rel.is_relative() && !rel.has_root_name() && !rel.has_root_directory() &&
                 relPath.find('\0') == std::string::npos;
    // Compares whole path components, so "a..b.png" is accepted while "x/../y" is refused.
    for (const auto& part : rel) plain = plain && part != "..";
    if (!plain) {
        Log("refused asset path '" + relPath + "': it must stay inside the assets folder");
        return std::nullopt;
    }
    auto bytes = ReadWholeFile(AssetsDir() / rel);
    if (!bytes) Log("missing asset " + (AssetsDir() / rel).string());
    return bytes;
}

}  // namespace engine
