// A FUSE file system that forgets, at a simulated power cut, everything that was not made
// durable. It models a page cache over a backing folder: every change is seen by readers at
// once, but a file's data, size and mode last only once the file is fsynced, and a folder's
// names only once the folder is fsynced. syncfs makes nothing durable (FUSE never receives it).
//
//   powerloss_fs BACKING MOUNTPOINT [-o cut_after=N,variant=V,seed=S,ignore_fsync=WHAT,log=FILE]
//
// The whole tree lives in memory while mounted; BACKING is read at mount and written back at a
// clean unmount (everything) or at the cut (only what survives). See README.md beside this file.
#define FUSE_USE_VERSION 35
#include <fuse3/fuse.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Id = std::uint64_t;
// A folder change with this as its target removes the name. Node ids count up from kRoot, so no
// node ever has this id, and a file handle of 0 means "no open node" in nodeOf.
constexpr Id kNone = 0;
// load makes the root with the first newNode call, and g_nextId starts here, so the root always
// gets this id.
constexpr Id kRoot = 1;
// The control file lives outside the tree: reading it returns the call count and cut state, and
// writing text that starts with "cut" cuts the power. It keeps answering after a cut.
constexpr const char* kControl = "/.powerloss";
// Handle given to the control file when opened; ids count up from 1, so the tree reaches it only
// after 2^64 nodes.
constexpr Id kControlFh = ~Id(0);

// One step of a folder's name changes: names set (to a node) or removed (kNone) together. The
// two halves of a rename between folders share a number, so that a cut keeps or undoes it whole.
struct NameOp {
    // Applied in order when a cut keeps this step; a target of kNone erases the name.
    std::vector<std::pair<std::string, Id>> changes;
    // 0 for a step inside one folder; otherwise a number from g_renames shared by the two halves.
    unsigned long rename = 0;
    NameOp(std::initializer_list<std::pair<std::string, Id>> c, unsigned long r = 0) : changes(c), rename(r) {}
};

// One record for every kind of node. Each field that a cut can lose comes in two: the state
// readers see, and a dur copy that only fsync or fsyncdir updates.
struct Node {
    enum Kind { File, Dir, Symlink } kind = File;
    std::string name;  // the last name it was given, for ignore_fsync=name:...
    // Permission bits only (masked with 07777); the kind is held in `kind`.
    mode_t mode = 0600;
    mode_t durMode = 0600;
    std::string data;     // file content or link target, as readers see it
    std::string durData;  // what survives a cut
    timespec mtime{};
    timespec durMtime{};
    // The number of folder names that point at this node; getattr reports it for files only, and 1
    // when it is 0.
    nlink_t nlink = 0;
    std::map<std::string, Id> entries;     // folder names as readers see them
    std::map<std::string, Id> durEntries;  // as of the folder's last fsync
    std::vector<NameOp> pending;           // name changes since then, in order
};

// Filled by fuse_opt_parse through the offsets in kOptions; flag options are set to 1.
struct Options {
    char* backing = nullptr;
    unsigned long cutAfter = 0;  // 0: only the control file cuts
    unsigned variant = 0;        // 0 keep no pending name change, 1 keep all, 2+: a random prefix per folder
    // Mixed with variant into the seed of the random prefixes in save, so the same seed and
    // variant give the same cut.
    unsigned seed = 1;
    char* ignoreFsync = nullptr;  // "dir", "file", "all" or "name:TEXT"
    char* log = nullptr;
    // When set, the process whose call triggered an automatic cut is not killed.
    int noKill = 0;
    int splitRenames = 0;  // a cut may keep one half of a rename between folders (no journal)
};

Options g_opt;
// Nodes are never erased, not even when their last name goes, so that a cut which undoes a removal
// and an open handle can both still find them.
std::unordered_map<Id, Node> g_nodes;
Id g_nextId = kRoot;
// Counted calls so far; compared with cut_after and shown in the control file.
unsigned long g_calls = 0;
// Last number given to a rename between folders; incremented before use, so numbers start at 1 and
// 0 stays free for "no rename".
unsigned long g_renames = 0;
// Once set it never clears; from then on most operations answer -EIO.
bool g_cut = false;
FILE* g_log = nullptr;

timespec now()
{
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    return t;
}

// A new node starts with its durable data, mode and mtime equal to what readers see. It survives a
// cut only once its name is made durable in a folder. nlink stays 0 for callers to set.
Id newNode(Node::Kind kind, const std::string& name, mode_t mode)
{
    Id id = g_nextId++;
    Node& n = g_nodes[id];
    n.kind = kind;
    n.name = name;
    n.mode = mode & 07777;
    n.durMode = n.mode;
    n.mtime = now();
    n.durMtime = n.mtime;
    return id;
}

// ---- the backing folder ----

void loadDir(const fs::path& dir, Id id, std::map<fs::path, Id>& seen)
{
    // Loads one backing folder into the tree. Everything loaded counts as durable, because it is
    // already on disk.
    for (const auto& e : fs::directory_iterator(dir)) {
        struct stat st{};
        // Entries that cannot be stat'ed are skipped.
        if (lstat(e.path().c_str(), &st) != 0)
            continue;
        std::string name = e.path().filename().string();
        Id child;
        // Device and inode identify a file across its hard links.
        auto key = fs::path(std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino));
        // A further name of a multiply linked file reuses the node made for its first name, so the
        // links stay shared in memory.
        if (S_ISREG(st.st_mode) && st.st_nlink > 1 && seen.count(key)) {
            child = seen[key];
        } else if (S_ISDIR(st.st_mode)) {
            child = newNode(Node::Dir, name, st.st_mode);
            loadDir(e.path(), child, seen);
        } else if (S_ISLNK(st.st_mode)) {
            // Symlinks always get mode 0777; their target becomes the data.
            child = newNode(Node::Symlink, name, 0777);
            g_nodes[child].data = fs::read_symlink(e.path()).string();
        } else if (S_ISREG(st.st_mode)) {
            child = newNode(Node::File, name, st.st_mode);
            std::ifstream in(e.path(), std::ios::binary);
            g_nodes[child].data.assign(std::istreambuf_iterator<char>(in), {});
            seen[key] = child;
        } else {
            // Other kinds, such as fifos, sockets and devices, are left out of the tree.
            continue;
        }
        // The loaded state becomes durable, and nlink counts the names found in the backing tree.
        Node& c = g_nodes[child];
        c.durData = c.data;
        c.mtime = c.durMtime = st.st_mtim;
        c.nlink++;
        g_nodes[id].entries[name] = child;
    }
    // The folder starts with no pending name changes.
    g_nodes[id].durEntries = g_nodes[id].entries;
}

void load()
{
    Id root = newNode(Node::Dir, "", 0755);
    std::map<fs::path, Id> seen;
    loadDir(g_opt.backing, root, seen);
    // Only the root's nlink is set here; getattr reports 2 for every folder anyway.
    g_nodes[root].nlink = 2;
}

// Writes the tree as the chosen view sees it: `durable` takes each node's surviving state and
// each folder's names per `names`, else the state readers see.
void writeTree(const fs::path& dir, Id id, bool durable, const std::map<Id, std::map<std::string, Id>>& names,
               std::map<Id, fs::path>& written)
{
    const Node& d = g_nodes[id];
    // names holds an entry for every folder, since save builds one per Dir node.
    const auto& list = durable ? names.at(id) : d.entries;
    for (const auto& [name, child] : list) {
        const Node& c = g_nodes[child];
        fs::path p = dir / name;
        // A file already written under another name is hard-linked rather than copied, so its link
        // count is kept.
        if (c.kind == Node::File && written.count(child)) {
            fs::create_hard_link(written[child], p);
            continue;
        }
        const std::string& content = durable ? c.durData : c.data;
        mode_t mode = durable ? c.durMode : c.mode;
        if (c.kind == Node::Dir) {
            fs::create_directory(p);
            writeTree(p, child, durable, names, written);
            // The folder's mode is set after its contents are written, so a read-only mode cannot
            // block writing inside it.
            chmod(p.c_str(), mode);
        } else if (c.kind == Node::Symlink) {
            // A link target is written as readers see it in both views.
            fs::create_symlink(c.data, p);
        } else {
            std::ofstream out(p, std::ios::binary);
            out.write(content.data(), std::streamsize(content.size()));
            out.close();
            chmod(p.c_str(), mode);
            // Access and modification times are both set to the chosen mtime.
            timespec t[2] = {durable ? c.durMtime : c.mtime, durable ? c.durMtime : c.mtime};
            utimensat(AT_FDCWD, p.c_str(), t, 0);
            written[child] = p;
        }
    }
}

// With durable false (clean unmount) the surviving names are still computed, but writeTree ignores
// them and writes what readers see.
void save(bool durable)
{
    // Which pending name changes of each folder survive: a prefix, in the order they were made.
    std::map<Id, std::map<std::string, Id>> names;
    std::mt19937_64 rng(std::uint64_t(g_opt.seed) * 1000003u + g_opt.variant);
    // g_nodes is an unordered_map, so the ids are sorted; ids come from a counter, so this is
    // creation order, which keeps the random draws repeatable.
    std::vector<Id> dirs;  // in the order they were made, so that a seed gives the same cut
    for (const auto& [id, n] : g_nodes)
        if (n.kind == Node::Dir)
            dirs.push_back(id);
    std::sort(dirs.begin(), dirs.end());
    std::map<Id, std::size_t> keep;
    for (Id id : dirs) {
        const Node& n = g_nodes[id];
        // For example, a folder with 3 pending steps keeps none under variant 0, all 3 under
        // variant 1, and rng() % 4, so 0 to 3, under any other variant.
        keep[id] = g_opt.variant == 0 ? 0 : g_opt.variant == 1 ? n.pending.size() : rng() % (n.pending.size() + 1);
    }
    if (!g_opt.splitRenames) {
        // A journaling file system makes a rename one step: where a folder's prefix keeps one half
        // of a rename and the other folder's drops the other, the first gives up that half and
        // all after it. Prefixes only shrink, so this ends.
        std::map<unsigned long, std::vector<std::pair<Id, std::size_t>>> halves;
        // For each rename number, collects the folders and indexes of its pending halves. A half
        // whose folder was fsynced has left `pending`, so its rename lists only one half.
        for (Id id : dirs)
            for (std::size_t i = 0; i < g_nodes[id].pending.size(); ++i)
                if (unsigned long r = g_nodes[id].pending[i].rename)
                    halves[r].push_back({id, i});
        for (bool changed = true; changed;) {
            changed = false;
            for (const auto& [r, both] : halves) {
                if (both.size() != 2)
                    continue;  // the other half is durable already
                // A half survives when its index lies inside its folder's kept prefix.
                const bool a = both[0].second < keep[both[0].first];
                const bool b = both[1].second < keep[both[1].first];
                // For example, if folder A keeps 3 steps and its step 1 is a half of rename 5,
                // while folder B keeps 0 steps and holds the other half at index 0, A's prefix
                // shrinks to 1. Any shrink can split another pair, so the loop runs again until
                // nothing changes.
                if (a != b) {
                    const auto& [dir, index] = a ? both[0] : both[1];
                    keep[dir] = index;
                    changed = true;
                }
            }
        }
    }
    // The surviving names are the names from the last fsyncdir with the kept prefix of steps
    // replayed over them.
    for (Id id : dirs) {
        const Node& n = g_nodes[id];
        auto entries = n.durEntries;
        for (std::size_t i = 0; i < keep[id]; ++i)
            for (const auto& [name, target] : n.pending[i].changes) {
                if (target == kNone)
                    entries.erase(name);
                else
                    entries[name] = target;
            }
        names[id] = std::move(entries);
    }
    fs::path backing = g_opt.backing;
    // main strips any trailing slash, so these suffixes name siblings of the backing folder.
    // Leftovers from an earlier run are removed first.
    fs::path tmp = backing.string() + ".plfs-new";
    fs::path old = backing.string() + ".plfs-old";
    fs::remove_all(tmp);
    fs::remove_all(old);
    fs::create_directory(tmp);
    std::map<Id, fs::path> written;
    writeTree(tmp, kRoot, durable, names, written);
    // The new tree is built beside the old one and swapped in with two renames, then everything is
    // flushed to disk.
    fs::rename(backing, old);
    fs::rename(tmp, backing);
    fs::remove_all(old);
    ::sync();
}

// ---- the power cut and the call count ----

void powerCut(bool killCaller)
{
    // Only the first cut saves; later requests do nothing.
    if (g_cut)
        return;
    // The surviving state is written before g_cut is set, while every node can still be read.
    save(true);
    g_cut = true;
    if (g_log) {
        std::fprintf(g_log, "cut after %lu\n", g_calls);
        std::fflush(g_log);
    }
    fuse_context* ctx = fuse_get_context();
    // Only a caller other than this process is killed. Cuts asked for through the control file
    // pass false, so the writer lives on to read the result.
    if (killCaller && !g_opt.noKill && ctx && ctx->pid > 0 && ctx->pid != getpid())
        kill(ctx->pid, SIGKILL);  // the power is gone: the program stops where it is
}

// Counts one call that changes state or makes it durable; true when the power is already out.
bool count(const char* op, const std::string& a, const char* b = nullptr)
{
    // After the cut nothing is counted or logged, and the caller answers -EIO.
    if (g_cut)
        return true;
    ++g_calls;
    if (g_log) {
        // Log line: call number, operation, path and, for rename and link, the second path,
        // separated by tabs.
        std::fprintf(g_log, "%lu\t%s\t%s%s%s\n", g_calls, op, a.c_str(), b ? "\t" : "", b ? b : "");
        std::fflush(g_log);
    }
    return false;
}

// After a counted call took effect: the automatic cut.
int after(int result)
{
    // This runs after the call took effect, so the call that reaches cut_after is the last one
    // counted; it still answers -EIO, as if the power went out before the reply. The test uses >=,
    // so a counted call that returns early without this check leaves the cut to the next one.
    if (!g_cut && g_opt.cutAfter && g_calls >= g_opt.cutAfter) {
        powerCut(true);
        return -EIO;
    }
    return result;
}

// Decides whether an fsync or fsyncdir on n is silently dropped. For example, name:.tmp matches a
// node whose last name is "a.tmp". An unknown setting ignores nothing.
bool ignored(const Node& n, bool folder)
{
    if (!g_opt.ignoreFsync)
        return false;
    std::string what = g_opt.ignoreFsync;
    if (what == "all")
        return true;
    if (what == "dir")
        return folder;
    if (what == "file")
        return !folder;
    if (what.rfind("name:", 0) == 0)
        return n.name.find(what.substr(5)) != std::string::npos;
    return false;
}

// ---- paths ----

int resolve(const char* path, Id& out)
{
    // Walks the path from the root through the names readers see. Repeated slashes are skipped,
    // and "/" resolves to the root. Symlinks are not followed.
    Id cur = kRoot;
    std::string p = path;
    std::size_t i = 0;
    while (i < p.size()) {
        while (i < p.size() && p[i] == '/')
            ++i;
        if (i >= p.size())
            break;
        std::size_t j = p.find('/', i);
        std::string part = p.substr(i, j == std::string::npos ? std::string::npos : j - i);
        i = j == std::string::npos ? p.size() : j;
        Node& n = g_nodes[cur];
        // A component after something that is not a folder gives -ENOTDIR.
        if (n.kind != Node::Dir)
            return -ENOTDIR;
        auto it = n.entries.find(part);
        if (it == n.entries.end())
            return -ENOENT;
        cur = it->second;
    }
    out = cur;
    return 0;
}

// The folder of a path and the last name in it.
int parentOf(const char* path, Id& dir, std::string& name)
{
    // For example, "/a/b" gives parent "/a" and name "b", and "/x" gives parent "/" and name "x".
    std::string p = path;
    std::size_t slash = p.rfind('/');
    name = p.substr(slash + 1);
    std::string parent = slash == 0 ? "/" : p.substr(0, slash);
    int rc = resolve(parent.c_str(), dir);
    if (rc)
        return rc;
    if (g_nodes[dir].kind != Node::Dir)
        return -ENOTDIR;
    return 0;
}

int nodeOf(const char* path, fuse_file_info* fi, Id& id)
{
    // An open handle wins over the path, so calls on an open file keep working after its name is
    // gone (hard_remove, nullpath_ok). A handle of 0 counts as none.
    if (fi && fi->fh) {
        id = fi->fh;
        return 0;
    }
    if (!path)
        return -EBADF;
    return resolve(path, id);
}

// Changes only what readers see and touches the folder's mtime; callers record the step in
// `pending` themselves.
void setName(Id dir, const std::string& name, Id target)
{
    Node& d = g_nodes[dir];
    if (target == kNone)
        d.entries.erase(name);
    else
        d.entries[name] = target;
    d.mtime = now();
}

bool isControl(const char* path, const fuse_file_info* fi = nullptr)
{
    return (path && std::strcmp(path, kControl) == 0) || (fi && fi->fh == kControlFh);
}

// For the log: the path, or the last name of an open file (calls on open files come without one).
std::string label(const char* path, const fuse_file_info* fi)
{
    if (path)
        return path;
    if (fi && g_nodes.count(fi->fh))
        return "open:" + g_nodes[fi->fh].name;
    return "?";
}

// ---- the operations ----

int opGetattr(const char* path, struct stat* st, fuse_file_info* fi)
{
    std::memset(st, 0, sizeof *st);
    // The control file answers even after the cut, so its state can be read.
    if (isControl(path, fi)) {
        st->st_mode = S_IFREG | 0600;
        st->st_nlink = 1;
        return 0;
    }
    if (g_cut)
        return -EIO;
    Id id;
    if (int rc = nodeOf(path, fi, id))
        return rc;
    const Node& n = g_nodes[id];
    // use_ino is set, so the node id is the inode number readers see.
    st->st_ino = id;
    st->st_uid = getuid();
    st->st_gid = getgid();
    st->st_mtim = st->st_ctim = st->st_atim = n.mtime;
    switch (n.kind) {
    case Node::Dir:
        st->st_mode = S_IFDIR | n.mode;
        st->st_nlink = 2;
        break;
    case Node::Symlink:
        st->st_mode = S_IFLNK | 0777;
        st->st_nlink = 1;
        st->st_size = off_t(n.data.size());
        break;
    case Node::File:
        st->st_mode = S_IFREG | n.mode;
        st->st_nlink = n.nlink ? n.nlink : 1;
        st->st_size = off_t(n.data.size());
        break;
    }
    st->st_blksize = 4096;
    // Counts 512-byte blocks, rounding up: a size of 1000 gives 2.
    st->st_blocks = (st->st_size + 511) / 512;
    return 0;
}

int opReadlink(const char* path, char* buf, size_t size)
{
    if (g_cut)
        return -EIO;
    Id id;
    if (int rc = resolve(path, id))
        return rc;
    const Node& n = g_nodes[id];
    if (n.kind != Node::Symlink)
        return -EINVAL;
    // The target is cut to fit the buffer and always NUL-terminated, as FUSE expects.
    std::size_t len = std::min(size - 1, n.data.size());
    std::memcpy(buf, n.data.data(), len);
    buf[len] = 0;
    return 0;
}

int makeNode(const char* op, const char* path, Node::Kind kind, mode_t mode, Id& made, const std::string& target = {})
{
    // The call is counted before any check, so failing calls also count toward cut_after.
    if (count(op, path))
        return -EIO;
    Id dir;
    std::string name;
    if (int rc = parentOf(path, dir, name))
        return rc;
    if (g_nodes[dir].entries.count(name))
        return -EEXIST;
    // The node itself starts out durable, but its name waits in the folder's pending steps until
    // that folder is fsynced.
    made = newNode(kind, name, kind == Node::Symlink ? 0777 : mode);
    Node& n = g_nodes[made];
    n.nlink = 1;
    if (kind == Node::Symlink)
        n.data = n.durData = target;
    setName(dir, name, made);
    // A name of its own, as one step, so a cut either keeps the new name or loses it.
    g_nodes[dir].pending.push_back({{name, made}});
    return 0;
}

int opMknod(const char* path, mode_t mode, dev_t)
{
    // Only regular files; fifos and device nodes are refused.
    if (!S_ISREG(mode))
        return -EPERM;
    Id id;
    return after(makeNode("mknod", path, Node::File, mode, id));
}

int opMkdir(const char* path, mode_t mode)
{
    Id id;
    return after(makeNode("mkdir", path, Node::Dir, mode, id));
}

int opSymlink(const char* target, const char* path)
{
    Id id;
    return after(makeNode("symlink", path, Node::Symlink, 0777, id, target));
}

int removeName(const char* op, const char* path, bool folder)
{
    if (count(op, path))
        return -EIO;
    Id dir, id;
    std::string name;
    if (int rc = parentOf(path, dir, name))
        return rc;
    auto it = g_nodes[dir].entries.find(name);
    if (it == g_nodes[dir].entries.end())
        return -ENOENT;
    id = it->second;
    Node& n = g_nodes[id];
    if (folder && n.kind != Node::Dir)
        return -ENOTDIR;
    if (!folder && n.kind == Node::Dir)
        return -EISDIR;
    if (folder && !n.entries.empty())
        return -ENOTEMPTY;
    // The node stays in g_nodes: a cut that undoes this removal brings the name back to it.
    if (n.nlink)
        n.nlink--;
    setName(dir, name, kNone);
    // Like a creation, the removal is a one-name pending step.
    g_nodes[dir].pending.push_back({{name, kNone}});
    return 0;
}

int opUnlink(const char* path) { return after(removeName("unlink", path, false)); }
int opRmdir(const char* path) { return after(removeName("rmdir", path, true)); }

int doRename(const char* from, const char* to, unsigned flags)
{
    if (count("rename", from, to))
        return -EIO;
    Id fromDir, toDir;
    std::string fromName, toName;
    if (int rc = parentOf(from, fromDir, fromName))
        return rc;
    if (int rc = parentOf(to, toDir, toName))
        return rc;
    auto& fe = g_nodes[fromDir].entries;
    auto fit = fe.find(fromName);
    if (fit == fe.end())
        return -ENOENT;
    Id moving = fit->second;
    auto& te = g_nodes[toDir].entries;
    auto tit = te.find(toName);
    Id replaced = tit == te.end() ? kNone : tit->second;
    // Renaming a name onto another name of the same node succeeds and changes nothing.
    if (replaced == moving)
        return 0;
    if (flags & RENAME_NOREPLACE && replaced != kNone)
        return -EEXIST;
    // An exchange swaps two existing names. Within one folder it is one step with both changes;
    // between folders it is two halves with a shared number.
    if (flags & RENAME_EXCHANGE) {
        if (replaced == kNone)
            return -ENOENT;
        setName(fromDir, fromName, replaced);
        setName(toDir, toName, moving);
        if (fromDir == toDir) {
            g_nodes[fromDir].pending.push_back({{fromName, replaced}, {toName, moving}});
        } else {
            ++g_renames;
            g_nodes[fromDir].pending.push_back(NameOp({{fromName, replaced}}, g_renames));
            g_nodes[toDir].pending.push_back(NameOp({{toName, moving}}, g_renames));
        }
        return 0;
    }
    if (replaced != kNone) {
        Node& r = g_nodes[replaced];
        if (r.kind == Node::Dir && g_nodes[moving].kind != Node::Dir)
            return -EISDIR;
        if (r.kind != Node::Dir && g_nodes[moving].kind == Node::Dir)
            return -ENOTDIR;
        if (r.kind == Node::Dir && !r.entries.empty())
            return -ENOTEMPTY;
        // The replaced node loses a name but stays in g_nodes, like an unlinked one.
        if (r.nlink)
            r.nlink--;
    }
    setName(fromDir, fromName, kNone);
    setName(toDir, toName, moving);
    // Kept up to date so that ignore_fsync=name: matches the latest name.
    g_nodes[moving].name = toName;
    if (fromDir == toDir) {
        // Removal and new name in one step, so a cut keeps the rename whole or not at all.
        g_nodes[fromDir].pending.push_back({{fromName, kNone}, {toName, moving}});
    } else {
        ++g_renames;
        g_nodes[fromDir].pending.push_back(NameOp({{fromName, kNone}}, g_renames));
        g_nodes[toDir].pending.push_back(NameOp({{toName, moving}}, g_renames));
    }
    return 0;
}

int opRename(const char* from, const char* to, unsigned flags) { return after(doRename(from, to, flags)); }

int doLink(const char* from, const char* to)
{
    if (count("link", from, to))
        return -EIO;
    Id id, dir;
    std::string name;
    if (int rc = resolve(from, id))
        return rc;
    // Folders cannot get hard links.
    if (g_nodes[id].kind == Node::Dir)
        return -EPERM;
    if (int rc = parentOf(to, dir, name))
        return rc;
    if (g_nodes[dir].entries.count(name))
        return -EEXIST;
    g_nodes[id].nlink++;
    setName(dir, name, id);
    g_nodes[dir].pending.push_back({{name, id}});
    return 0;
}

int opLink(const char* from, const char* to) { return after(doLink(from, to)); }

int opChmod(const char* path, mode_t mode, fuse_file_info* fi)
{
    // Counted before the lookup. Only the visible mode changes; fsync or fsyncdir on the node
    // makes it durable.
    if (count("chmod", label(path, fi)))
        return -EIO;
    Id id;
    if (int rc = nodeOf(path, fi, id))
        return after(rc);
    g_nodes[id].mode = mode & 07777;
    return after(0);
}

// Owners are not modelled: chown is accepted, changes nothing and is not counted.
int opChown(const char*, uid_t, gid_t, fuse_file_info*) { return g_cut ? -EIO : 0; }

int resize(Id id, off_t size)
{
    Node& n = g_nodes[id];
    if (n.kind == Node::Dir)
        return -EISDIR;
    // Growing pads with zero bytes. Only the visible data changes, so a cut keeps the last fsynced
    // content.
    n.data.resize(std::size_t(size));
    n.mtime = now();
    return 0;
}

int opTruncate(const char* path, off_t size, fuse_file_info* fi)
{
    // Truncating the control file does nothing and is not counted.
    if (isControl(path, fi))
        return 0;
    if (count("truncate", label(path, fi)))
        return -EIO;
    Id id;
    if (int rc = nodeOf(path, fi, id))
        return after(rc);
    return after(resize(id, size));
}

int opOpen(const char* path, fuse_file_info* fi)
{
    if (isControl(path)) {
        fi->fh = kControlFh;
        // direct_io keeps the kernel from caching the control text, so each read shows the current
        // count.
        fi->direct_io = 1;
        return 0;
    }
    if (g_cut)
        return -EIO;
    Id id;
    if (int rc = resolve(path, id))
        return rc;
    fi->fh = id;
    // O_TRUNC is handled here as a counted truncate, but only for a writable open of a file that
    // has data; an empty file opened this way adds no call.
    if ((fi->flags & O_TRUNC) && (fi->flags & O_ACCMODE) != O_RDONLY && !g_nodes[id].data.empty()) {
        if (count("truncate", label(path, fi)))
            return -EIO;
        return after(resize(id, 0));
    }
    return 0;
}

int opCreate(const char* path, mode_t mode, fuse_file_info* fi)
{
    Id id;
    // An existing name with O_EXCL gives -EEXIST; without it the call behaves as open.
    if (resolve(path, id) == 0) {
        if (fi->flags & O_EXCL)
            return -EEXIST;
        return opOpen(path, fi);
    }
    int rc = makeNode("create", path, Node::File, mode, id);
    if (rc)
        return rc;
    fi->fh = id;
    return after(0);
}

std::string controlText()
{
    // For example "calls=12\ncut=0\n".
    return "calls=" + std::to_string(g_calls) + "\ncut=" + (g_cut ? "1" : "0") + "\n";
}

int opRead(const char* path, char* buf, size_t size, off_t off, fuse_file_info* fi)
{
    if (isControl(path, fi)) {
        std::string t = controlText();
        // Reads honour the offset: with the 15-byte text above, offset 10 returns the last 5
        // bytes.
        if (off >= off_t(t.size()))
            return 0;
        std::size_t len = std::min(size, t.size() - std::size_t(off));
        std::memcpy(buf, t.data() + off, len);
        return int(len);
    }
    if (g_cut)
        return -EIO;
    Id id;
    if (int rc = nodeOf(path, fi, id))
        return rc;
    const std::string& d = g_nodes[id].data;
    if (off >= off_t(d.size()))
        return 0;
    std::size_t len = std::min(size, d.size() - std::size_t(off));
    std::memcpy(buf, d.data() + off, len);
    return int(len);
}

int opWrite(const char* path, const char* buf, size_t size, off_t off, fuse_file_info* fi)
{
    if (isControl(path, fi)) {
        std::string cmd(buf, size);
        // Any write that starts with "cut" cuts the power without killing the writer; all writes
        // report every byte as taken.
        if (cmd.rfind("cut", 0) == 0)
            powerCut(false);
        return int(size);
    }
    if (count("write", label(path, fi)))
        return -EIO;
    Id id;
    if (int rc = nodeOf(path, fi, id))
        return after(rc);
    std::string& d = g_nodes[id].data;
    // Writing past the end first grows the data: with 4 bytes stored, 3 bytes at offset 10 give 13
    // bytes, with bytes 4 to 9 zero.
    if (d.size() < std::size_t(off) + size)
        d.resize(std::size_t(off) + size);
    std::memcpy(d.data() + off, buf, size);
    g_nodes[id].mtime = now();
    return after(int(size));
}

int opFallocate(const char* path, int mode, off_t off, off_t len, fuse_file_info* fi)
{
    // Only plain preallocation is supported; it can only grow the data and leaves mtime as it is.
    if (mode != 0)
        return -EOPNOTSUPP;
    if (count("fallocate", label(path, fi)))
        return -EIO;
    Id id;
    if (int rc = nodeOf(path, fi, id))
        return after(rc);
    std::string& d = g_nodes[id].data;
    if (d.size() < std::size_t(off + len))
        d.resize(std::size_t(off + len));
    return after(0);
}

int opStatfs(const char*, struct statvfs* st)
{
    std::memset(st, 0, sizeof *st);
    st->f_bsize = st->f_frsize = 4096;
    st->f_blocks = 4u << 20;  // 16 GiB
    st->f_bfree = st->f_bavail = 3u << 20;
    st->f_files = 1u << 20;
    // Free inodes shrink as nodes are made; removed nodes stay counted, since they are never
    // erased.
    st->f_ffree = st->f_favail = (1u << 20) - g_nodes.size();
    st->f_namemax = 255;
    return 0;
}

int opFsync(const char* path, int, fuse_file_info* fi)
{
    // The datasync flag is ignored. fsync makes data, mode and mtime durable but no names: a new
    // file also needs its folder fsynced.
    if (isControl(path, fi))
        return 0;
    if (count("fsync", label(path, fi)))
        return -EIO;
    Id id;
    if (int rc = nodeOf(path, fi, id))
        return after(rc);
    Node& n = g_nodes[id];
    // An ignored fsync still counts as a call and still succeeds.
    if (!ignored(n, false)) {
        n.durData = n.data;
        n.durMode = n.mode;
        n.durMtime = n.mtime;
    }
    return after(0);
}

int opOpendir(const char* path, fuse_file_info* fi)
{
    if (g_cut)
        return -EIO;
    Id id;
    if (int rc = resolve(path, id))
        return rc;
    if (g_nodes[id].kind != Node::Dir)
        return -ENOTDIR;
    // The id becomes the handle, so readdir and fsyncdir find the folder through nodeOf.
    fi->fh = id;
    return 0;
}

int opReaddir(const char* path, void* buf, fuse_fill_dir_t fill, off_t, fuse_file_info* fi, fuse_readdir_flags)
{
    if (g_cut)
        return -EIO;
    Id id;
    if (int rc = nodeOf(path, fi, id))
        return rc;
    // The offset is ignored and every name is passed in one pass; only inode and type are filled
    // in.
    fill(buf, ".", nullptr, 0, fuse_fill_dir_flags(0));
    fill(buf, "..", nullptr, 0, fuse_fill_dir_flags(0));
    for (const auto& [name, child] : g_nodes[id].entries) {
        struct stat st{};
        st.st_ino = child;
        const Node& c = g_nodes[child];
        st.st_mode = c.kind == Node::Dir ? S_IFDIR : c.kind == Node::Symlink ? S_IFLNK : S_IFREG;
        fill(buf, name.c_str(), &st, 0, fuse_fill_dir_flags(0));
    }
    return 0;
}

int opFsyncdir(const char* path, int, fuse_file_info* fi)
{
    if (count("fsyncdir", label(path, fi)))
        return -EIO;
    Id id;
    if (int rc = nodeOf(path, fi, id))
        return after(rc);
    Node& n = g_nodes[id];
    // Clearing pending also drops this folder's halves of renames between folders, so the other
    // folder's halves are no longer tied to them at a cut.
    if (!ignored(n, true)) {
        // This copies the visible names and mode into the folder's durable copies.
        n.durEntries = n.entries;
        n.pending.clear();
        n.durMode = n.mode;
    }
    return after(0);
}

int opUtimens(const char* path, const timespec tv[2], fuse_file_info* fi)
{
    if (count("utimens", label(path, fi)))
        return -EIO;
    Id id;
    if (int rc = nodeOf(path, fi, id))
        return after(rc);
    Node& n = g_nodes[id];
    // Only the modification time is kept; the access time in tv[0] is ignored. It becomes durable
    // with the next fsync.
    if (tv[1].tv_nsec == UTIME_NOW)
        n.mtime = now();
    else if (tv[1].tv_nsec != UTIME_OMIT)
        n.mtime = tv[1];
    return after(0);
}

void* opInit(fuse_conn_info*, fuse_config* cfg)
{
    // Every call must reach us: no cached names or attributes, no hidden renames of open files.
    cfg->entry_timeout = 0;
    // Zero timeouts make the kernel ask again for every lookup and attribute.
    cfg->attr_timeout = 0;
    cfg->negative_timeout = 0;
    // The node ids reported by getattr become the inode numbers readers see.
    cfg->use_ino = 1;
    // Unlinks take effect at once even for open files, which then reach the file system through
    // their handle with no path (nullpath_ok).
    cfg->hard_remove = 1;
    cfg->nullpath_ok = 1;
    cfg->kernel_cache = 0;
    return nullptr;
}

void opDestroy(void*)
{
    // A clean unmount writes what readers see, unless a cut already wrote what survived it.
    if (!g_cut)
        save(false);
    if (g_log)
        std::fclose(g_log);
}

// The last value is what a flag option such as nokill stores in its field.
#define OPT(t, p) {t, offsetof(Options, p), 1}
const fuse_opt kOptions[] = {
    OPT("cut_after=%lu", cutAfter), OPT("variant=%u", variant), OPT("seed=%u", seed),
    OPT("ignore_fsync=%s", ignoreFsync), OPT("log=%s", log), OPT("nokill", noKill),
    OPT("split_renames", splitRenames), FUSE_OPT_END,
};

int optProc(void*, const char* arg, int key, fuse_args*)
{
    // The first argument that is not an option becomes BACKING and is dropped; all others go on to
    // fuse_main, the mountpoint among them.
    if (key == FUSE_OPT_KEY_NONOPT && !g_opt.backing) {
        g_opt.backing = strdup(arg);
        return 0;
    }
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    fuse_args args = FUSE_ARGS_INIT(argc, argv);
    if (fuse_opt_parse(&args, &g_opt, kOptions, optProc) != 0)
        return 1;
    if (!g_opt.backing || !fs::is_directory(g_opt.backing)) {
        std::fprintf(stderr, "usage: %s BACKING MOUNTPOINT [-o cut_after=N,variant=V,seed=S,ignore_fsync=dir|file|all|name:TEXT,log=FILE,nokill,split_renames]\n",
                     argv[0]);
        return 1;
    }
    // Made absolute, with any trailing slash removed, so save can form sibling paths by appending
    // a suffix.
    std::string abs = fs::absolute(g_opt.backing).lexically_normal().string();
    if (abs.size() > 1 && abs.back() == '/')
        abs.pop_back();
    g_opt.backing = strdup(abs.c_str());
    if (g_opt.log && !(g_log = std::fopen(g_opt.log, "w"))) {
        std::perror(g_opt.log);
        return 1;
    }
    // The whole backing tree is read before mounting.
    load();

    fuse_operations ops{};
    ops.getattr = opGetattr;
    ops.readlink = opReadlink;
    ops.mknod = opMknod;
    ops.mkdir = opMkdir;
    ops.unlink = opUnlink;
    ops.rmdir = opRmdir;
    ops.symlink = opSymlink;
    ops.rename = opRename;
    ops.link = opLink;
    ops.chmod = opChmod;
    ops.chown = opChown;
    ops.truncate = opTruncate;
    ops.open = opOpen;
    ops.read = opRead;
    ops.write = opWrite;
    ops.statfs = opStatfs;
    ops.fsync = opFsync;
    ops.opendir = opOpendir;
    ops.readdir = opReaddir;
    ops.fsyncdir = opFsyncdir;
    ops.create = opCreate;
    ops.utimens = opUtimens;
    ops.fallocate = opFallocate;
    ops.init = opInit;
    ops.destroy = opDestroy;
    // -s runs every call on one thread, which the unlocked globals rely on; -f stays in the
    // foreground.
    fuse_opt_add_arg(&args, "-s");
    fuse_opt_add_arg(&args, "-f");
    int rc = fuse_main(args.argc, args.argv, &ops, nullptr);
    fuse_opt_free_args(&args);
    return rc;
}
