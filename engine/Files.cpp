#include "engine/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <random>

namespace engine::files {

namespace {
bool StatOf(const std::string& path, struct stat& st) { return !path.empty() && ::stat(path.c_str(), &st) == 0; }
}  // namespace

bool Exists(const std::string& path) {
    struct stat st;
    return StatOf(path, st);
}

bool IsFile(const std::string& path) {
    struct stat st;
    return StatOf(path, st) && S_ISREG(st.st_mode);
}

bool IsDirectory(const std::string& path) {
    struct stat st;
    return StatOf(path, st) && S_ISDIR(st.st_mode);
}

bool CreateDirectories(const std::string& path) {
    if (path.empty()) return false;
    if (IsDirectory(path)) return true;
    std::string parent = Parent(path);
    if (!parent.empty() && parent != path && !IsDirectory(parent) && !CreateDirectories(parent)) return false;
    if (::mkdir(path.c_str(), 0755) == 0) return true;
    return errno == EEXIST && IsDirectory(path);
}

bool Remove(const std::string& path) {
    if (!Exists(path)) return true;
    if (IsDirectory(path)) return ::rmdir(path.c_str()) == 0;
    return ::unlink(path.c_str()) == 0;
}

bool RemoveAll(const std::string& path) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT;
    if (!S_ISDIR(st.st_mode)) return ::unlink(path.c_str()) == 0;
    if (DIR* d = ::opendir(path.c_str())) {
        std::vector<std::string> names;
        while (dirent* e = ::readdir(d)) {
            std::string n = e->d_name;
            if (n != "." && n != "..") names.push_back(n);
        }
        ::closedir(d);
        for (const auto& n : names) RemoveAll(path + "/" + n);
    }
    return ::rmdir(path.c_str()) == 0;
}

bool CopyFile(const std::string& from, const std::string& to, std::string* error) {
    auto fail = [&](const std::string& what) {
        if (error) *error = what + ": " + std::strerror(errno);
        return false;
    };
    int in = ::open(from.c_str(), O_RDONLY);
    if (in < 0) return fail("cannot open " + from);
    int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0) {
        bool r = fail("cannot create " + to);
        ::close(in);
        return r;
    }
    char buf[16384];
    bool ok = true;
    for (;;) {
        ssize_t n = ::read(in, buf, sizeof buf);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = fail("cannot read " + from);
            break;
        }
        for (ssize_t done = 0; done < n;) {
            ssize_t w = ::write(out, buf + done, static_cast<std::size_t>(n - done));
            if (w < 0) {
                if (errno == EINTR) continue;
                ok = fail("cannot write " + to);
                break;
            }
            done += w;
        }
        if (!ok) break;
    }
    ::close(in);
    if (::close(out) != 0 && ok) ok = fail("cannot write " + to);
    return ok;
}

std::vector<std::string> ListFiles(const std::string& dir) {
    std::vector<std::string> out;
    DIR* d = ::opendir(dir.c_str());
    if (!d) return out;
    while (dirent* e = ::readdir(d)) {
        std::string n = e->d_name;
        if (n != "." && n != ".." && IsFile(dir + "/" + n)) out.push_back(n);
    }
    ::closedir(d);
    std::sort(out.begin(), out.end());
    return out;
}

std::string Parent(const std::string& path) {
    std::string p = path;
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    auto slash = p.rfind('/');
    if (slash == std::string::npos) return {};
    if (slash == 0) return "/";
    return p.substr(0, slash);
}

std::string FileName(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Tidy(const std::string& path) {
    bool absolute = !path.empty() && path[0] == '/';
    std::vector<std::string> parts;
    std::size_t i = 0;
    while (i <= path.size()) {
        std::size_t j = path.find('/', i);
        if (j == std::string::npos) j = path.size();
        std::string part = path.substr(i, j - i);
        if (part == "..") {
            if (!parts.empty() && parts.back() != "..") parts.pop_back();
            else if (!absolute) parts.push_back(part);
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        i = j + 1;
    }
    std::string out = absolute ? "/" : "";
    for (std::size_t k = 0; k < parts.size(); ++k) out += (k ? "/" : "") + parts[k];
    return out.empty() ? "." : out;
}

std::string Stem(const std::string& path) {
    std::string name = FileName(path);
    auto dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

std::string MakeTempDirectory(const std::string& prefix) {
    std::string base = "/tmp";
    if (const char* t = std::getenv("TMPDIR"); t && *t && IsDirectory(t)) base = t;
    std::random_device rd;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string p = base + "/" + prefix + "-" + std::to_string(rd()) + std::to_string(rd());
        if (::mkdir(p.c_str(), 0700) == 0) return p;
        if (errno != EEXIST) break;
    }
    return {};
}

}  // namespace engine::files
