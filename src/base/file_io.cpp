#include "base/file_io.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace kelvo {

namespace {

bool equalsIgnoreCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

bool writeAll(int fd, const uint8_t* p, size_t n)
{
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

} // namespace

fs::path findInFolder(const fs::path& folder, std::string_view name)
{
    fs::path exact = folder / std::string(name);
    std::error_code ec;
    if (fs::exists(exact, ec))
        return exact;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (equalsIgnoreCase(it->path().filename().string(), name))
            return it->path();
    }
    return exact;
}

std::optional<CReadResult> readFile(const fs::path& path, uint64_t maxBytes)
{
    std::error_code ec;
    if (!fs::is_regular_file(path, ec))
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    CReadResult r;
    r.fileSize = fs::file_size(path, ec);
    if (ec)
        r.fileSize = 0;
    const uint64_t want = std::min<uint64_t>(r.fileSize, maxBytes);
    r.data.resize(static_cast<size_t>(want));
    in.read(reinterpret_cast<char*>(r.data.data()), static_cast<std::streamsize>(want));
    r.data.resize(static_cast<size_t>(in.gcount()));
    return r;
}

bool writeFileAtomic(const fs::path& path, const void* data, size_t size, std::string* error)
{
    const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    static std::mt19937_64 rng{std::random_device{}()};
    const fs::path tmp = folder / ("." + path.filename().string() + ".tmp" + std::to_string(rng() % 1000000));
    auto fail = [&](const char* what) {
        if (error)
            *error = std::string(what) + ": " + std::strerror(errno);
        return false;
    };
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return fail("create");
    bool ok = writeAll(fd, static_cast<const uint8_t*>(data), size) && ::fsync(fd) == 0;
    const int savedErrno = errno;
    ok = (::close(fd) == 0) && ok;
    if (!ok) {
        errno = savedErrno;
        fail("write");
        ::unlink(tmp.c_str());
        return false;
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        fail("rename");
        ::unlink(tmp.c_str());
        return false;
    }
    // Make the rename itself durable.
    int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

bool copyFileAtomic(const fs::path& src, const fs::path& dst, std::string* error)
{
    auto r = readFile(src, UINT64_MAX);
    if (!r) {
        if (error)
            *error = "cannot read " + src.string();
        return false;
    }
    return writeFileAtomic(dst, r->data, error);
}

bool removeFile(const fs::path& path)
{
    std::error_code ec;
    return fs::remove(path, ec);
}

bool fileExists(const fs::path& path)
{
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

std::string fieldText(const uint8_t* field, size_t width)
{
    size_t n = 0;
    while (n < width && field[n] != 0)
        ++n;
    return std::string(reinterpret_cast<const char*>(field), n);
}

void setFieldText(uint8_t* field, size_t width, std::string_view text)
{
    if (width == 0)
        return;
    const size_t n = std::min(text.size(), width - 1);
    std::copy_n(text.begin(), n, field);
    std::memset(field + n, 0, width - n);
}

std::string trim(std::string_view s)
{
    auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; };
    size_t b = 0, e = s.size();
    while (b < e && isSpace(s[b])) ++b;
    while (e > b && isSpace(s[e - 1])) --e;
    return std::string(s.substr(b, e - b));
}

} // namespace kelvo
