#include "store/commit_journal.hpp"

#include <cerrno>
#include <regex>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace kelvo {

namespace {

constexpr const char* kMagic = "KELVO-COMMIT 1";
constexpr const char* kJournalWork = ".kelvo-commit.tmp";

std::string lower(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

bool validName(const std::string& n)
{
    return !n.empty() && n != "." && n != ".." && n.find('/') == std::string::npos
        && n.find('\0') == std::string::npos && n.find('\n') == std::string::npos;
}

bool isDirectory(const fs::path& p)
{
    struct stat st{};
    return ::lstat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool pathExists(const fs::path& p)
{
    struct stat st{};
    return ::lstat(p.c_str(), &st) == 0;
}

fs::path newFile(const fs::path& folder, const std::string& name) { return folder / (name + kNewFileSuffix); }

struct CJournal {
    bool complete = false;
    std::vector<CStagedFile> entries; // data unset for both kinds; write = has_value() with empty bytes
};

std::string journalText(const std::vector<CStagedFile>& files)
{
    std::string t = std::string(kMagic) + "\n";
    for (const auto& f : files)
        t += (f.data ? "W " : "D ") + f.name + "\n";
    t += "END " + std::to_string(files.size()) + "\n";
    return t;
}

CJournal readJournal(const fs::path& folder)
{
    CJournal j;
    const CCheckedRead r = readFileChecked(folder / kJournalFile, 1 << 20);
    if (r.status != CCheckedRead::Status::Ok)
        return j;
    const std::string text(r.data.begin(), r.data.end());
    std::vector<std::string> lines;
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t nl = text.find('\n', pos);
        if (nl == std::string::npos)
            return j; // an unfinished last line: the journal was never committed
        lines.push_back(text.substr(pos, nl - pos));
        pos = nl + 1;
    }
    if (lines.size() < 2 || lines.front() != kMagic)
        return j;
    for (size_t i = 1; i + 1 < lines.size(); ++i) {
        const std::string& l = lines[i];
        if (l.size() < 3 || (l[0] != 'W' && l[0] != 'D') || l[1] != ' ' || !validName(l.substr(2)))
            return j;
        j.entries.push_back({l.substr(2), l[0] == 'W' ? std::optional<Bytes>(Bytes{}) : std::nullopt});
    }
    j.complete = lines.back() == "END " + std::to_string(j.entries.size());
    if (!j.complete)
        j.entries.clear();
    return j;
}

// Puts a committed journal's files in place; false with the failing path.
bool apply(const fs::path& folder, const std::vector<CStagedFile>& entries, CCommitError* err)
{
    int e = 0;
    for (const auto& f : entries) {
        const fs::path target = folder / f.name;
        if (f.data) {
            const fs::path src = newFile(folder, f.name);
            if (!pathExists(src))
                continue; // renamed before the interruption
            if (!renamePath(src, target, &e)) {
                if (err)
                    *err = {target, e};
                return false;
            }
        } else if (pathExists(target) && !isDirectory(target)) {
            if (!removePath(target, &e)) {
                if (err)
                    *err = {target, e};
                return false;
            }
        }
    }
    if (!syncFolder(folder, &e)) {
        if (err)
            *err = {folder, e};
        return false;
    }
    return true;
}

bool finishJournal(const fs::path& folder, CCommitError* err)
{
    int e = 0;
    if (!removePath(folder / kJournalFile, &e) || !syncFolder(folder, &e)) {
        if (err)
            *err = {folder / kJournalFile, e};
        return false;
    }
    return true;
}

void discardNewFiles(const fs::path& folder, const std::vector<CStagedFile>& files)
{
    for (const auto& f : files)
        if (f.data)
            removePath(newFile(folder, f.name));
    removePath(folder / kJournalWork);
}

bool isLeftoverFile(const std::string& name)
{
    static const std::regex atomicTemp(R"(^\..+\.tmp[0-9]+$)");
    if (name == kJournalWork)
        return true;
    if (name.size() > std::string(kNewFileSuffix).size()
        && name.compare(name.size() - std::string(kNewFileSuffix).size(), std::string::npos, kNewFileSuffix) == 0)
        return true;
    return std::regex_match(name, atomicTemp);
}

// Interrupted folder replacements (archive months): a work folder is thrown away; an old
// folder whose replacement never arrived is put back.
int cleanFolderReplacements(const fs::path& parent)
{
    int removed = 0;
    std::error_code ec;
    std::vector<fs::path> entries;
    for (fs::directory_iterator it(parent, ec), end; !ec && it != end; it.increment(ec))
        entries.push_back(it->path());
    for (const auto& p : entries) {
        const std::string n = p.filename().string();
        auto endsWith = [&](const std::string& suf) {
            return n.size() > suf.size() + 1 && n[0] == '.' && n.compare(n.size() - suf.size(), std::string::npos, suf) == 0;
        };
        if (!isDirectory(p))
            continue;
        if (endsWith(".kelvo-new")) {
            if (removeTree(p))
                ++removed;
        } else if (endsWith(".kelvo-old")) {
            const fs::path target = parent / n.substr(1, n.size() - 1 - std::string(".kelvo-old").size());
            if (!pathExists(target)) {
                if (renamePath(p, target))
                    ++removed;
            } else if (removeTree(p)) {
                ++removed;
            }
        }
    }
    if (removed > 0)
        syncFolder(parent);
    return removed;
}

} // namespace

bool commitFiles(const fs::path& folder, const std::vector<CStagedFile>& files, CCommitError* err)
{
    int e = 0;
    auto failAt = [&](const fs::path& p) {
        if (err)
            *err = {p, e};
        discardNewFiles(folder, files);
        return false;
    };
    if (files.empty())
        return true;
    // A folder standing in a file's place would stop the renames after the commit point.
    for (const auto& f : files) {
        if (!validName(f.name) || isDirectory(folder / f.name)) {
            e = validName(f.name) ? EISDIR : EINVAL;
            return failAt(folder / f.name);
        }
    }
    for (const auto& f : files) {
        if (!f.data)
            continue;
        if (!writeFileDurable(newFile(folder, f.name), f.data->data(), f.data->size(), &e))
            return failAt(folder / f.name);
    }
    if (!syncFolder(folder, &e))
        return failAt(folder);
    const std::string journal = journalText(files);
    if (!writeFileDurable(folder / kJournalWork, journal.data(), journal.size(), &e))
        return failAt(folder / kJournalFile);
    if (!renamePath(folder / kJournalWork, folder / kJournalFile, &e))
        return failAt(folder / kJournalFile);
    if (!syncFolder(folder, &e)) {
        // The journal may or may not be durable; the next open decides. Nothing is lost.
        if (err)
            *err = {folder, e};
        return false;
    }
    // Committed: from here the new data set is the data set.
    if (!apply(folder, files, err))
        return false; // the journal stays; the next open finishes the commit
    return finishJournal(folder, err);
}

CRecovery recoverFolder(const fs::path& folder)
{
    CRecovery r;
    if (pathExists(folder / kJournalFile)) {
        CJournal j = readJournal(folder);
        if (j.complete) {
            if (!apply(folder, j.entries, &r.error) || !finishJournal(folder, &r.error)) {
                r.ok = false;
                return r;
            }
            r.completed = true;
        } else {
            int e = 0;
            if (!removePath(folder / kJournalFile, &e)) {
                r.ok = false;
                r.error = {folder / kJournalFile, e};
                return r;
            }
            r.discarded = true;
        }
    }
    std::error_code ec;
    std::vector<fs::path> leftovers;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (!isDirectory(it->path()) && isLeftoverFile(it->path().filename().string()))
            leftovers.push_back(it->path());
    for (const auto& p : leftovers) {
        int e = 0;
        if (removePath(p, &e))
            ++r.leftoversRemoved;
    }
    if (!leftovers.empty())
        syncFolder(folder);
    const fs::path roll = findInFolder(folder, "Roll");
    if (isDirectory(roll))
        r.leftoversRemoved += cleanFolderReplacements(roll);
    return r;
}

std::map<std::string, CStagedFile> committedButUnfinished(const fs::path& folder)
{
    std::map<std::string, CStagedFile> out;
    if (!pathExists(folder / kJournalFile))
        return out;
    const CJournal j = readJournal(folder);
    if (!j.complete)
        return out;
    for (const auto& f : j.entries) {
        if (!f.data) {
            out[lower(f.name)] = {f.name, std::nullopt};
            continue;
        }
        CCheckedRead r = readFileChecked(newFile(folder, f.name));
        if (r.status == CCheckedRead::Status::Ok)
            out[lower(f.name)] = {f.name, std::move(r.data)};
    }
    return out;
}

} // namespace kelvo
