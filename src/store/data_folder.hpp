#pragma once
// The data folder: every file of a data set is found by joining its name to the folder that is
// current (the data folder, or a month's archive folder while a previous month is viewed).
//
// The document attaches a set of pending changes: while it is attached, writes and removals in
// the data folder only go there (reads see them), and Save all commits them to disk as one
// (store/commit_journal.hpp). So opening never writes, repairs found at opening wait for the next
// Save all, and a save is never half done.
#include "base/file_io.hpp"
#include "store/commit_journal.hpp"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo {

// A file that exists but could not be read, or is damaged beyond what its loader tolerates.
struct CFileProblem {
    std::string name;   // the file's name
    std::string path;   // the path shown to the user
    std::string reason; // Finnish
};

// Changes waiting for the next commit, by file name (case-insensitive).
class CPendingFiles {
public:
    void put(std::string name, std::optional<Bytes> data);
    const CStagedFile* find(std::string_view name) const;
    std::vector<CStagedFile> list() const;
    void clear() { files_.clear(); }
    bool empty() const { return files_.empty(); }
    // A data set held wholly in memory (fuzzing): files of subfolders (an archive month's
    // "Roll/Kv9_3/tdat9.bin") are found here too.
    void setCoversSubfolders(bool on) { subfolders_ = on; }
    bool coversSubfolders() const { return subfolders_; }
    // The whole data set is here: a file that is not here does not exist, and the disk is never
    // asked (a data set held in memory).
    void setHoldsEverything(bool on) { everything_ = on; }
    bool holdsEverything() const { return everything_; }

private:
    // ASCII case-insensitive, and transparent: a lookup needs no lower-cased copy of the name.
    struct CNameLess {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const;
    };
    std::map<std::string, CStagedFile, CNameLess> files_;
    bool subfolders_ = false;
    bool everything_ = false;
};

class CDataFolder {
public:
    CDataFolder() = default;
    explicit CDataFolder(std::filesystem::path root) : root_(std::move(root)), current_(root_) {}

    const std::filesystem::path& root() const { return root_; }
    const std::filesystem::path& current() const { return current_; }
    void setCurrent(std::filesystem::path p)
    {
        current_ = std::move(p);
        atRoot_ = current_ == root_;
        subfolder_ = atRoot_ ? std::string() : current_.lexically_relative(root_).generic_string() + "/";
    }
    void resetCurrent()
    {
        current_ = root_;
        atRoot_ = true;
        subfolder_.clear();
    }

    std::filesystem::path file(std::string_view name) const
    {
        return inMemory() ? current_ / std::string(name) : findInFolder(current_, name);
    }
    // The folder `name` below the current one, found as file() finds a file, with the pending
    // changes and the problems shared.
    CDataFolder below(std::string_view name) const
    {
        CDataFolder sub = *this;
        sub.setCurrent(file(name));
        return sub;
    }
    // The folder and name as the user sees them in messages.
    std::string displayPath(std::string_view name) const;

    // nullopt when the file is missing, and also when it cannot be read (that is noted as a
    // problem, see problems()).
    std::optional<CReadResult> read(std::string_view name, uint64_t maxBytes = 64ull * 1024 * 1024) const;
    // The same, telling a missing file from one that cannot be read (the failure is not noted).
    CCheckedRead readChecked(std::string_view name, uint64_t maxBytes = 64ull * 1024 * 1024) const;
    // Atomic write (or, with pending changes attached, a pending one). A failure is passed to the
    // failure handler (which shows the cannot-create message) and returns false.
    bool write(std::string_view name, const void* data, size_t size) const;
    bool write(std::string_view name, const Bytes& data) const { return write(name, data.data(), data.size()); }
    // Removes a file (never a folder standing in its place).
    bool remove(std::string_view name) const;
    bool exists(std::string_view name) const;

    // Called with the display path of every file that could not be written and the reason.
    void setWriteFailureHandler(std::function<void(const std::string& path, const std::string& reason)> h)
    {
        onFailure_ = std::move(h);
    }
    void setWriteFailureHandler(std::function<void(const std::string& path)> h)
    {
        onFailure_ = [h = std::move(h)](const std::string& path, const std::string&) { h(path); };
    }

    // Pending changes (see above); they apply to the data folder only, never to an archive.
    void attachPending(std::shared_ptr<CPendingFiles> p) { pending_ = std::move(p); }
    const std::shared_ptr<CPendingFiles>& pending() const { return pending_; }
    bool staging() const { return pending_ && atRoot_; }
    // The data set is held wholly in the pending files (see CPendingFiles::holdsEverything).
    bool inMemory() const { return pending_ && pending_->holdsEverything(); }

    // Files found unreadable or damaged since the list was attached or cleared.
    void attachProblems(std::shared_ptr<std::vector<CFileProblem>> p) { problems_ = std::move(p); }
    void reportProblem(std::string_view name, const std::string& reason) const;
    // "the file is damaged: <what>" with the path, for loaders that find a broken layout.
    void reportDamage(std::string_view name, const std::string& what) const;
    std::vector<CFileProblem> problems() const { return problems_ ? *problems_ : std::vector<CFileProblem>{}; }

private:
    // The pending file of `name` in the current folder, when the pending files cover it.
    const CStagedFile* pendingFile(std::string_view name) const;

    std::filesystem::path root_;
    std::filesystem::path current_;
    bool atRoot_ = true; // current_ == root_, asked on every file access
    std::string subfolder_; // current_ relative to root_ with a '/' after it, "" at the root
    std::function<void(const std::string&, const std::string&)> onFailure_;
    std::shared_ptr<CPendingFiles> pending_;
    std::shared_ptr<std::vector<CFileProblem>> problems_;
};

} // namespace kelvo
