/*
 * Implements the pending-change store and file access of a data folder. CPendingFiles keys staged
 * files by ASCII case-insensitive name. Before touching the disk, CDataFolder's read, write,
 * remove and exists first decide whether the pending set answers: when the data set is held wholly
 * in memory, when staging at the root, or when subfolders are covered. The pending set and the
 * problem list are shared pointers, so copies made by below() see and extend the same state.
 */
#include "store/data_folder.hpp"

#include <algorithm>

namespace kelvo {

bool CPendingFiles::CNameLess::operator()(std::string_view a, std::string_view b) const
{
    // Only ASCII A to Z are folded, and bytes compare as unsigned. When one name is a prefix of
    // the other, the shorter sorts first; "Emerg.DAT" and "emerg.dat" are equivalent keys.
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const auto x = static_cast<unsigned char>(lower(a[i])), y = static_cast<unsigned char>(lower(b[i]));
        if (x != y)
            return x < y;
    }
    return a.size() < b.size();
}

void CPendingFiles::put(std::string name, std::optional<Bytes> data)
{
    // A name differing only in case replaces the entry (the name it holds is the latest one).
    auto it = files_.find(name);
    // The map key keeps its first spelling, while the stored CStagedFile takes the new name and
    // data.
    if (it != files_.end()) {
        it->second = CStagedFile{std::move(name), std::move(data)};
        return;
    }
    // Copied because name is moved into the staged file in the same call.
    std::string key = name;
    files_.emplace(std::move(key), CStagedFile{std::move(name), std::move(data)});
}

const CStagedFile* CPendingFiles::find(std::string_view name) const
{
    auto it = files_.find(name);
    return it == files_.end() ? nullptr : &it->second;
}

std::vector<CStagedFile> CPendingFiles::list() const
{
    std::vector<CStagedFile> out;
    out.reserve(files_.size());
    // Copies come out in key order, which is case-insensitive name order.
    for (const auto& [key, f] : files_)
        out.push_back(f);
    return out;
}

std::string CDataFolder::displayPath(std::string_view name) const
{
    return (current_ / std::string(name)).string();
}

const CStagedFile* CDataFolder::pendingFile(std::string_view name) const
{
    if (!pending_)
        return nullptr;
    if (atRoot_)
        return pending_->find(name);
    if (!pending_->coversSubfolders())
        return nullptr;
    std::string key;
    key.reserve(subfolder_.size() + name.size());
    // subfolder_ already ends in '/', so plain concatenation gives the key relative to the root.
    key.append(subfolder_).append(name);
    return pending_->find(key);
}

CCheckedRead CDataFolder::readChecked(std::string_view name, uint64_t maxBytes) const
{
    // In memory the disk is never read: a name that is absent or staged as removed returns r
    // without Ok status.
    if (inMemory()) {
        CCheckedRead r;
        const CStagedFile* f = pendingFile(name);
        if (f && f->data) {
            r.status = CCheckedRead::Status::Ok;
            r.fileSize = f->data->size();
            // data is cut to maxBytes while fileSize keeps the full length, so callers can detect
            // files longer than what they read.
            r.data.assign(f->data->begin(),
                          f->data->begin() + static_cast<std::ptrdiff_t>(std::min<uint64_t>(maxBytes, f->data->size())));
        }
        return r;
    }
    if (staging()) {
        // A pending entry answers instead of the disk; a name without one falls through to
        // readFileChecked below.
        if (const CStagedFile* f = pending_->find(name)) {
            CCheckedRead r;
            if (!f->data)
                return r; // removed by the pending changes
            r.status = CCheckedRead::Status::Ok;
            r.fileSize = f->data->size();
            r.data.assign(f->data->begin(),
                          f->data->begin() + static_cast<std::ptrdiff_t>(std::min<uint64_t>(maxBytes, f->data->size())));
            return r;
        }
    } else if (pending_ && pending_->coversSubfolders()) {
        const std::string key = subfolder_ + std::string(name);
        if (const CStagedFile* f = pending_->find(key)) {
            CCheckedRead r;
            if (f->data) {
                r.status = CCheckedRead::Status::Ok;
                r.fileSize = f->data->size();
                r.data.assign(f->data->begin(), f->data->begin()
                                                    + static_cast<std::ptrdiff_t>(std::min<uint64_t>(maxBytes, f->data->size())));
            }
            return r;
        }
    }
    return readFileChecked(file(name), maxBytes);
}

std::optional<CReadResult> CDataFolder::read(std::string_view name, uint64_t maxBytes) const
{
    CCheckedRead r = readChecked(name, maxBytes);
    if (r.status == CCheckedRead::Status::Failed)
        reportProblem(name, fileErrorText(r.error, file(name)));
    if (r.status != CCheckedRead::Status::Ok)
        return std::nullopt;
    CReadResult out;
    out.data = std::move(r.data);
    out.fileSize = r.fileSize;
    return out;
}

bool CDataFolder::write(std::string_view name, const void* data, size_t size) const
{
    if (staging()) {
        const auto* p = static_cast<const uint8_t*>(data);
        // On disk, under the name the file already has there (its case may differ).
        pending_->put(inMemory() ? std::string(name) : file(name).filename().string(), Bytes(p, p + size));
        return true;
    }
    std::string err;
    if (writeFileAtomic(file(name), data, size, &err))
        return true;
    // Without a handler, the failure shows only as the false return.
    if (onFailure_)
        onFailure_(displayPath(name), err);
    return false;
}

bool CDataFolder::remove(std::string_view name) const
{
    if (inMemory()) {
        // In memory, a removal is staged only while staging and only for a pending file; true is
        // returned either way.
        if (staging() && pendingFile(name))
            pending_->put(std::string(name), std::nullopt);
        return true;
    }
    if (staging()) {
        const std::filesystem::path p = file(name);
        std::error_code ec;
        if (std::filesystem::is_directory(p, ec))
            return false; // a folder in a file's place is never removed
        // symlink_status counts a link whose target is missing as present, so the link itself is
        // staged for removal. A name found nowhere stages nothing.
        if (pending_->find(name) || std::filesystem::exists(std::filesystem::symlink_status(p, ec)))
            pending_->put(p.filename().string(), std::nullopt);
        return true;
    }
    return removeFile(file(name));
}

bool CDataFolder::exists(std::string_view name) const
{
    if (inMemory()) {
        const CStagedFile* f = pendingFile(name);
        return f && f->data.has_value();
    }
    // A pending entry overrides the disk both ways: staged data means present, and a staged
    // removal means absent.
    if (staging())
        if (const CStagedFile* f = pending_->find(name))
            return f->data.has_value();
    return fileExists(file(name));
}

void CDataFolder::reportProblem(std::string_view name, const std::string& reason) const
{
    if (!problems_)
        return;
    // Names are compared exactly, case included, so the first reason for a spelling is the one
    // kept.
    for (const auto& p : *problems_)
        if (p.name == name)
            return; // one line per file
    problems_->push_back({std::string(name), file(name).string(), reason});
}

void CDataFolder::reportDamage(std::string_view name, const std::string& what) const
{
    reportProblem(name, "tiedosto on vaurioitunut: " + what + " (" + file(name).string() + ")");
}

} // namespace kelvo
