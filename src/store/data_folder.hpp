#pragma once
// The data folder: every file of a data set is found by joining its name to the folder that is
// current (the data folder, or a month's archive folder while a previous month is viewed).
#include "base/file_io.hpp"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kelvo {

class CDataFolder {
public:
    CDataFolder() = default;
    explicit CDataFolder(std::filesystem::path root) : root_(std::move(root)), current_(root_) {}

    const std::filesystem::path& root() const { return root_; }
    const std::filesystem::path& current() const { return current_; }
    void setCurrent(std::filesystem::path p) { current_ = std::move(p); }
    void resetCurrent() { current_ = root_; }

    std::filesystem::path file(std::string_view name) const { return findInFolder(current_, name); }
    // The folder and name as the user sees them in messages.
    std::string displayPath(std::string_view name) const;

    std::optional<CReadResult> read(std::string_view name, uint64_t maxBytes = 64ull * 1024 * 1024) const;
    // Atomic write. A failure is passed to the failure handler (which shows the cannot-create
    // message) and returns false.
    bool write(std::string_view name, const void* data, size_t size) const;
    bool write(std::string_view name, const Bytes& data) const { return write(name, data.data(), data.size()); }
    bool remove(std::string_view name) const { return removeFile(file(name)); }
    bool exists(std::string_view name) const { return fileExists(file(name)); }

    // Called with the display path of every file that could not be written.
    void setWriteFailureHandler(std::function<void(const std::string&)> h) { onFailure_ = std::move(h); }

private:
    std::filesystem::path root_;
    std::filesystem::path current_;
    std::function<void(const std::string&)> onFailure_;
};

} // namespace kelvo
