// Encrypted backups: the age format (against the real `age` tool too), backup and restore through
// it, the check of backups, and the rules of automatic backups.
#include "backup/age_file.hpp"
#include "backup/backup_plan.hpp"
#include "backup/encrypted_backup.hpp"

#include "backup/backup_fixture.hpp"

#include <gtest/gtest.h>

#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

namespace fs = std::filesystem;
using namespace kelvo;
using namespace kelvo::test;

namespace {

// Cheap work factor for the tests that do not talk to the `age` tool.
constexpr int kTestLogN = 10;
// The passphrase contains a letter outside ASCII, so it reaches the encryption as multi-byte
// UTF-8.
const std::string kPass = "Kevät kirkkaana 2026";

Bytes bytesOf(std::string_view s) { return {s.begin(), s.end()}; }
// Each byte is i*31 plus i>>8, kept to 8 bits, so each 256-byte block is shifted by one. For
// example, byte 256 is 1 where byte 0 is 0, so chunks at different offsets never hold identical
// bytes.
Bytes pattern(size_t n)
{
    Bytes b(n);
    for (size_t i = 0; i < n; ++i)
        b[i] = static_cast<uint8_t>(i * 31 + (i >> 8));
    return b;
}

// Runs a program on a pseudo-terminal (age reads a passphrase only from a terminal), answering
// every "passphrase" prompt with pass. Returns the exit status; -1 when it had to be killed.
int runOnTerminal(const std::vector<std::string>& argv, const std::string& pass, std::string* output = nullptr)
{
    int master = -1;
    // The child runs with a pseudo-terminal as its controlling terminal, and master is the
    // parent's end of it.
    const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
    if (pid < 0)
        return -1;
    if (pid == 0) {
        std::vector<char*> args;
        for (const auto& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        // If exec fails, the child exits with 127 and does not return into the test process.
        _exit(127);
    }
    std::string seen;
    size_t answered = 0;
    // The two-minute deadline bounds a tool that hangs. The kill is followed by the waitpid below,
    // which then reports -1.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    for (;;) {
        pollfd p{master, POLLIN, 0};
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            break;
        }
        // The 200 ms poll timeout lets the loop check the deadline even while the child is silent.
        if (poll(&p, 1, 200) <= 0)
            continue;
        char buf[512];
        const ssize_t n = read(master, buf, sizeof buf);
        if (n <= 0)
            break; // the program closed its terminal: it has ended
        seen.append(buf, static_cast<size_t>(n));
        // Each prompt ends with ":" and waits; the confirmation prompt is the second.
        size_t prompts = 0;
        // All output seen so far is searched each time. The count of "assphrase" matches both
        // "Passphrase" and "passphrase", and answered keeps each prompt from being answered twice.
        for (size_t at = 0; (at = seen.find("assphrase", at)) != std::string::npos; ++at)
            ++prompts;
        while (answered < prompts) {
            const std::string line = pass + "\n";
            if (write(master, line.data(), line.size()) < 0)
                break;
            ++answered;
        }
    }
    int status = 0;
    waitpid(pid, &status, 0);
    close(master);
    if (output)
        *output = seen;
    // A program ended by a signal, including the kill above, yields -1 rather than an exit code.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool haveTool(const char* name)
{
    // The shell's command -v decides whether the program is on the search path.
    return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

} // namespace

// --- The age format ---

TEST(AgeFile, RoundTripsEveryChunkBoundary)
{
    // The sizes cover empty input, one byte, each side of one and two chunk boundaries, and a
    // partial third chunk.
    for (size_t n : {size_t{0}, size_t{1}, age::kChunkSize - 1, age::kChunkSize, age::kChunkSize + 1,
                     2 * age::kChunkSize, 2 * age::kChunkSize + 17}) {
        SCOPED_TRACE(n);
        const Bytes plain = pattern(n);
        const auto file = age::encrypt(plain, kPass, kTestLogN);
        ASSERT_TRUE(file);
        // Empty input still produces one chunk; otherwise the count is a ceiling division. For
        // example, kChunkSize + 1 bytes gives 2 chunks.
        const size_t chunks = n == 0 ? 1 : (n + age::kChunkSize - 1) / age::kChunkSize;
        const auto h = age::parseHeader(*file);
        ASSERT_TRUE(h);
        // The expected size is the header, a 16-byte payload nonce, the plaintext, and one tag per
        // chunk.
        EXPECT_EQ(file->size(), h->payloadStart + 16 + n + chunks * age::kTagSize);
        const auto back = age::decrypt(*file, kPass);
        ASSERT_TRUE(back.ok()) << static_cast<int>(back.error);
        EXPECT_EQ(back.plaintext, plain);
    }
}

TEST(AgeFile, RefusesWrongPassphraseChangedAndCutFiles)
{
    // Two full chunks plus 100 bytes, so the file has three chunks and the last is partial.
    const Bytes plain = pattern(2 * age::kChunkSize + 100);
    const Bytes file = *age::encrypt(plain, kPass, kTestLogN);
    const size_t payload = age::parseHeader(file)->payloadStart;
    EXPECT_EQ(age::decrypt(file, "väärä").error, age::Error::WrongPassphrase);

    struct Case {
        const char* what;
        std::function<void(Bytes&)> change;
        age::Error expected;
    };
    // The cases separate the errors by where the change lands. A changed salt derives a different
    // key and reads as a wrong passphrase, and a changed MAC gives HeaderMac. Changes in the
    // payload give Damaged, while a file ending exactly on a chunk boundary before its last chunk
    // gives Truncated.
    const std::vector<Case> cases = {
        // Another base64 letter: a flipped bit could make one that is none (the salt is random).
        {"byte of the salt", [](Bytes& f) { f[34] = f[34] == 'A' ? 'B' : 'A'; }, age::Error::WrongPassphrase},
        {"header MAC", [&](Bytes& f) { f[payload - 5] = f[payload - 5] == 'A' ? 'B' : 'A'; }, age::Error::HeaderMac},
        {"payload nonce", [&](Bytes& f) { f[payload + 3] ^= 0x40; }, age::Error::Damaged},
        {"first chunk", [&](Bytes& f) { f[payload + 16 + 1000] ^= 1; }, age::Error::Damaged},
        {"last tag", [](Bytes& f) { f.back() ^= 0x80; }, age::Error::Damaged},
        {"cut in the last chunk", [](Bytes& f) { f.resize(f.size() - 30); }, age::Error::Damaged},
        {"cut after a whole chunk",
         [&](Bytes& f) { f.resize(payload + 16 + 2 * (age::kChunkSize + age::kTagSize)); }, age::Error::Truncated},
        {"cut in the header", [&](Bytes& f) { f.resize(payload - 10); }, age::Error::BadHeader},
        {"cut before the payload", [&](Bytes& f) { f.resize(payload + 10); }, age::Error::Truncated},
        {"a byte appended", [](Bytes& f) { f.push_back(0); }, age::Error::Damaged},
        {"a chunk's worth appended", [](Bytes& f) { f.resize(f.size() + age::kChunkSize + age::kTagSize); },
         age::Error::Damaged},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes f = file;
        c.change(f);
        const auto r = age::decrypt(f, kPass);
        EXPECT_EQ(r.error, c.expected);
        // Every refusal returns an empty plaintext, so no partial output is ever handed back.
        EXPECT_TRUE(r.plaintext.empty());
    }
}

TEST(AgeFile, HeaderRulesOfTheFormat)
{
    const std::string salt = "c2FsdHNhbHRzYWx0c2FsdA"; // "saltsaltsaltsalt"
    // The body is 43 base64 letters and the MAC 43 letters, the unpadded lengths for 32 bytes.
    const std::string body = std::string(42, 'A') + "A";
    const std::string mac = std::string(43, 'A');
    auto header = [&](const std::string& stanzas) {
        // The header is the version line, the stanzas, then "--- " with the MAC and a newline.
        const std::string h = "age-encryption.org/v1\n" + stanzas + "--- " + mac + "\n";
        return Bytes(h.begin(), h.end());
    };
    // The well-formed stanza is scrypt with the salt and work factor 18, then its body line.
    const std::string good = "-> scrypt " + salt + " 18\n" + body + "\n";
    struct Case {
        const char* what;
        Bytes file;
        age::Error expected;
    };
    // Each case breaks one rule: padding or stray low bits in the salt, a leading zero in the work
    // factor, an extra argument, or a second stanza beside scrypt. A work factor of 23 gives
    // WorkTooHigh. A full 64-letter body line means another body line must follow, so a header
    // whose body never ends is refused.
    const std::vector<Case> cases = {
        {"well formed", header(good), age::Error::None},
        {"other version", bytesOf("age-encryption.org/v2\n"), age::Error::NotAge},
        {"tar, not age", bytesOf("Kv9_0900_2026Dec12/\0\0\0"), age::Error::NotAge},
        {"padded salt", header("-> scrypt " + salt + "== 18\n" + body + "\n"), age::Error::BadHeader},
        {"non-canonical salt", header("-> scrypt c2FsdHNhbHRzYWx0c2FsdB 18\n" + body + "\n"), age::Error::BadHeader},
        {"short body", header("-> scrypt " + salt + " 18\n" + std::string(40, 'A') + "\n"), age::Error::BadHeader},
        {"leading zero", header("-> scrypt " + salt + " 018\n" + body + "\n"), age::Error::BadHeader},
        {"four arguments", header("-> scrypt " + salt + " 18 x\n" + body + "\n"), age::Error::BadHeader},
        {"work factor 23", header("-> scrypt " + salt + " 23\n" + body + "\n"), age::Error::WorkTooHigh},
        {"scrypt not alone", header(good + "-> X25519 abc\n" + body + "\n"), age::Error::BadHeader},
        {"key recipient", header("-> X25519 " + salt + "\n" + body + "\n"), age::Error::NotPassphrase},
        {"no stanza", header(""), age::Error::BadHeader},
        {"body never ends", header("-> scrypt " + salt + " 18\n" + std::string(64, 'A') + "\n"), age::Error::BadHeader},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        age::Error e = age::Error::None;
        // The error comes through the out-parameter. A header is returned only when that error is
        // None.
        const auto h = age::parseHeader(c.file, &e);
        EXPECT_EQ(e, c.expected);
        EXPECT_EQ(h.has_value(), c.expected == age::Error::None);
    }
}

// --- Backups ---

namespace {

class EncryptedBackup : public CBackupFixture {
protected:
    std::unique_ptr<CKelvoDoc> doc;
    // Every test starts from the fixture's freshly opened data set.
    void SetUp() override { doc = openDataSet(); }
    CEncryptedBackupResult backUp(int hour = 9, int logN = kTestLogN)
    {
        // The minute is always 0, so two calls with the same hour collide just as folder backups
        // do. The empty braces stand for the progress callback argument.
        return makeEncryptedBackup(*doc, dest.path(), {today, hour, 0}, kPass, {}, logN);
    }
    // The snapshot leaves out rmkundo.dat and the unrestore undo folder.
    std::map<std::string, Bytes> files() { return snapshot(dir.path()); }
};

} // namespace

TEST_F(EncryptedBackup, OneEncryptedFileOnTheDestinationNamedInTheHistory)
{
    const auto res = backUp();
    ASSERT_TRUE(res.ok) << res.message;
    // The file name is the backup folder name plus .tar.age, and it is the only entry created in
    // dest.
    EXPECT_EQ(res.file, dest / "Kv9_0900_2026Dec12.tar.age");
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(dest.path()))
        names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"Kv9_0900_2026Dec12.tar.age"});
    // No plain copy stays anywhere, the data folder included.
    for (auto& e : fs::directory_iterator(dir.path()))
        EXPECT_EQ(e.path().filename().string().find(".encrypt-"), std::string::npos);
    CBackupHistory h;
    h.load(dir / "buhist.dat");
    EXPECT_EQ(h.entries()[0].path, res.file.string());
    EXPECT_EQ(reopen(today)->profile().getString("Kopioi", "Polku"), dest.path().string());

    // Inside: one top folder, the ordinary backup with its manifest.
    const auto opened = openEncryptedBackup(res.file, kPass);
    ASSERT_TRUE(opened.ok()) << opened.problem;
    EXPECT_EQ(opened.tar.top, "Kv9_0900_2026Dec12");
    EXPECT_EQ(opened.tar.files.at("tdat9.bin"), dir.read("tdat9.bin"));
    EXPECT_TRUE(opened.tar.files.count("kelvo-manifest.txt"));
    EXPECT_EQ(verifyBackup(res.file, kPass).status, CVerifyResult::Status::Good);

    // A second within the minute is refused, as with folders.
    EXPECT_FALSE(backUp().ok);
}

TEST_F(EncryptedBackup, RestoresAndRefusesWrongPassphraseAndDamageWithNothingChanged)
{
    const auto made = backUp();
    ASSERT_TRUE(made.ok) << made.message;
    // original is the state inside the backup. After the saved change, changed must differ from
    // it, or the restore checks below would prove nothing.
    const auto original = files();
    doc->record(1).setText(field::addr, "Uusi osoite 5");
    doc->setModified();
    ASSERT_TRUE(doc->saveAll());
    const auto changed = files();
    ASSERT_NE(changed, original);

    // A wrong passphrase is reported as such, and the data folder stays byte for byte as changed.
    auto r = restoreEncryptedBackup(*doc, made.file, "väärä", prompter);
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.message.find("Väärä salasana"), std::string::npos) << r.message;
    EXPECT_EQ(files(), changed);

    const Bytes good = dest.read(made.file.filename().string());
    // A byte is flipped near the start, in the middle and at the very end. Each damaged copy is
    // refused with a message naming the file, and nothing in the data folder changes.
    for (size_t at : {size_t{60}, good.size() / 2, good.size() - 1}) {
        Bytes bad = good;
        bad[at] ^= 0x10;
        dest.write("Kv9_0901_2026Dec12.tar.age", bad);
        r = restoreEncryptedBackup(*doc, dest / "Kv9_0901_2026Dec12.tar.age", kPass, prompter);
        EXPECT_FALSE(r.ok()) << at;
        EXPECT_NE(r.message.find("Kv9_0901_2026Dec12.tar.age"), std::string::npos) << r.message;
        EXPECT_EQ(files(), changed);
    }
    // A file cut to two thirds of its length is likewise refused without touching the data.
    dest.write("Kv9_0901_2026Dec12.tar.age", Bytes(good.begin(), good.begin() + good.size() * 2 / 3));
    r = restoreEncryptedBackup(*doc, dest / "Kv9_0901_2026Dec12.tar.age", kPass, prompter);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(files(), changed);

    r = restoreEncryptedBackup(*doc, made.file, kPass, prompter);
    ASSERT_TRUE(r.ok()) << r.message;
    auto now = files();
    for (auto it = now.begin(); it != now.end();)
        it = original.count(it->first) || it->first == "buhist.dat" ? std::next(it) : now.erase(it);
    for (const auto& [name, bytes] : original) {
        // buhist.dat and kelvo.ini are left out of the comparison, since kelvo.ini gains the
        // Kopioi keys only after its copy is made.
        if (name != "buhist.dat" && name != "kelvo.ini") {
            EXPECT_EQ(now[name], bytes) << name;
        }
    }
    // The open document is reloaded from the restored files, so the address set after the backup
    // is gone.
    EXPECT_EQ(doc->record(1).text(field::addr), "");
    EXPECT_FALSE(fs::exists(dir / ".restore-age.kelvo-new"));
}

TEST_F(EncryptedBackup, ATarThatIsNotOneBackupFolderIsRefused)
{
    auto sealTar = [&](const std::string& top, const fs::path& folder) {
        std::string why;
        // sealTar packs a folder under any chosen top name and encrypts it, so the test can build
        // tars that makeEncryptedBackup would never write.
        const auto tar = tarFolder(folder, top, &why);
        return *age::encrypt(*tar, kPass, kTestLogN);
    };
    CTempFolder other;
    other.write("notes.txt", bytesOf("hello"));
    dest.write("Kv9_0800_2026Dec12.tar.age", sealTar("../evil", other.path()));
    // A top folder of "../evil" is refused as a dangerous path before anything is extracted.
    auto r = restoreEncryptedBackup(*doc, dest / "Kv9_0800_2026Dec12.tar.age", kPass, prompter);
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.message.find("vaarallinen polku"), std::string::npos) << r.message;
    // One top folder but no data set in it: the folder restore's own check refuses it.
    dest.write("Kv9_0801_2026Dec12.tar.age", sealTar("Kv9_0801_2026Dec12", other.path()));
    r = restoreEncryptedBackup(*doc, dest / "Kv9_0801_2026Dec12.tar.age", kPass, prompter);
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.message.find("Kv9_0801_2026Dec12.tar.age"), std::string::npos) << r.message;
}

TEST_F(EncryptedBackup, EveryInterruptedStepLeavesNoHalfFileAndTheDataUnchanged)
{
    int total = 0;
    {
        fileops::resetCount();
        ASSERT_TRUE(backUp(7).ok);
        // The count of file operations in one whole backup sets how many fault points are tried
        // below.
        total = fileops::count();
    }
    const Bytes history = dir.read("buhist.dat");
    // Every operation is stopped once with error 0 and once with ENOSPC. The exception thrown at a
    // fault is caught, so the test goes on to inspect what was left.
    for (int error : {0, ENOSPC}) {
        for (int n = 1; n <= total; ++n) {
            SCOPED_TRACE("error " + std::to_string(error) + ", operation " + std::to_string(n));
            // The history and the document are reset each round, so every fault starts from the
            // same state.
            dir.write("buhist.dat", history);
            doc = reopen(today);
            fileops::failAt(n, error);
            try {
                backUp(8);
            } catch (const fileops::CStopped&) {
            }
            fileops::clearFault();
            const fs::path made = dest / "Kv9_0800_2026Dec12.tar.age";
            // The history and the settings name only a finished file, never the plain work copy.
            CBackupHistory h;
            h.load(dir / "buhist.dat");
            ASSERT_FALSE(h.entries().empty());
            // The newest history entry must be a file that exists: either the 7:00 backup or a
            // finished 8:00 one.
            EXPECT_TRUE(fs::is_regular_file(h.entries()[0].path)) << h.entries()[0].path;
            EXPECT_EQ(reopen(today)->profile().getString("Kopioi", "Polku"), dest.path().string());
            // If the 8:00 file was finished, it must verify. Removing it lets the next round use
            // the same name again.
            if (fs::exists(made)) {
                EXPECT_EQ(verifyBackup(made, kPass).status, CVerifyResult::Status::Good);
                fs::remove(made);
            }
            // What a stopped backup leaves is a hidden work file, never a backup's name.
            for (const auto& f : findBackups(dest.path()))
                EXPECT_EQ(f.path.filename(), "Kv9_0700_2026Dec12.tar.age");
            // Everything in dest other than the 7:00 backup is a leftover work file, and it is
            // cleared before the next round.
            std::vector<fs::path> leftovers;
            for (auto& e : fs::directory_iterator(dest.path()))
                if (e.path().filename() != "Kv9_0700_2026Dec12.tar.age")
                    leftovers.push_back(e.path());
            for (const auto& p : leftovers)
                fs::remove_all(p);
        }
    }
    // A plain work copy a stopped backup left in the data folder goes with the next backup.
    doc = reopen(today);
    ASSERT_TRUE(backUp(9).ok);
    // After the next backup, no ".encrypt-" work copy remains in the data folder.
    for (auto& e : fs::directory_iterator(dir.path()))
        EXPECT_EQ(e.path().filename().string().find(".encrypt-"), std::string::npos) << e.path();

    // And a restore from it, stopped anywhere, leaves the data set as it was or as restored.
    doc->record(1).setText(field::addr, "Uusi osoite 5");
    doc->setModified();
    ASSERT_TRUE(doc->saveAll());
    const auto changed = files();
    fileops::resetCount();
    ASSERT_TRUE(restoreEncryptedBackup(*doc, dest / "Kv9_0700_2026Dec12.tar.age", kPass, prompter).ok());
    // The count of file operations in one whole restore sets the fault points for the restore
    // loop.
    total = fileops::count();
    const auto restored = files();
    for (int n = 1; n <= total; ++n) {
        SCOPED_TRACE("restore operation " + std::to_string(n));
        {
            doc = reopen(today);
            doc->record(1).setText(field::addr, "Uusi osoite 5");
            doc->setModified();
            ASSERT_TRUE(doc->saveAll());
        }
        fileops::failAt(n, 0);
        try {
            restoreEncryptedBackup(*doc, dest / "Kv9_0700_2026Dec12.tar.age", kPass, prompter);
        } catch (const fileops::CStopped&) {
        }
        fileops::clearFault();
        doc = reopen(today); // the opening finishes or throws away what was cut off
        auto now = files();
        auto same = [&](const std::map<std::string, Bytes>& want) {
            // Only the data files are compared. buhist.dat and kelvo.ini may differ between the
            // two acceptable outcomes.
            for (const char* f : {"tdat9.bin", "meetin9.dat", "spneed.dat"})
                if (now[f] != want.at(f))
                    return false;
            return true;
        };
        EXPECT_TRUE(same(changed) || same(restored));
    }
}

// --- The `age` tool, both ways ---

TEST_F(EncryptedBackup, TheAgeToolOpensOursAndWeRestoreItsFile)
{
    if (!haveTool("age") || !haveTool("tar"))
        GTEST_SKIP() << "the age tool is not installed";
    // The default work factor is used because the real tool refuses work factors above its own
    // limit.
    const auto made = backUp(9, age::kDefaultLogN);
    ASSERT_TRUE(made.ok) << made.message;
    CTempFolder out;
    const std::string tarPath = (out / "b.tar").string();
    std::string said;
    // The tool asks for the passphrase once when decrypting, and runOnTerminal answers it.
    ASSERT_EQ(runOnTerminal({"age", "--decrypt", "-o", tarPath, made.file.string()}, kPass, &said), 0) << said;
    // The tar from our backup must unpack with the system tar into the backup folder.
    ASSERT_EQ(std::system(("tar -x -f " + tarPath + " -C " + out.path().string()).c_str()), 0);
    EXPECT_EQ(out.read("Kv9_0900_2026Dec12/tdat9.bin"), dir.read("tdat9.bin"));
    EXPECT_TRUE(out.exists("Kv9_0900_2026Dec12/kelvo-manifest.txt"));

    // The other way: tar -c of the folder, sealed by age with a passphrase.
    const std::string theirs = (dest / "Kv9_1000_2026Dec12.tar.age").string();
    // The unpacked folder is packed again with the system tar, keeping the same top folder name.
    ASSERT_EQ(std::system(("tar -c -f " + (out / "c.tar").string() + " -C " + out.path().string() +
                           " Kv9_0900_2026Dec12")
                              .c_str()),
              0);
    // Encrypting asks for the passphrase and its confirmation, and runOnTerminal answers both.
    ASSERT_EQ(runOnTerminal({"age", "--passphrase", "-o", theirs, (out / "c.tar").string()}, kPass, &said), 0)
        << said;
    doc->record(1).setText(field::addr, "Uusi osoite 5");
    doc->setModified();
    ASSERT_TRUE(doc->saveAll());
    const auto r = restoreEncryptedBackup(*doc, theirs, kPass, prompter);
    ASSERT_TRUE(r.ok()) << r.message;
    EXPECT_EQ(doc->record(1).text(field::addr), "");
    // The file made by the outside tools also verifies, since the folder it holds still carries
    // our manifest.
    EXPECT_EQ(verifyBackup(theirs, kPass).status, CVerifyResult::Status::Good);
}

// --- Checking backups ---

TEST_F(EncryptedBackup, VerifyTellsGoodDamagedAndUncheckable)
{
    // A folder backup at 10:00 and an encrypted one at 11:00 share dest without colliding.
    const CBackupResult folder = makeBackup(*doc, dest.path(), {today, 10, 0});
    ASSERT_TRUE(folder.ok);
    const auto sealed = backUp(11);
    ASSERT_TRUE(sealed.ok);
    using S = CVerifyResult::Status;
    EXPECT_EQ(verifyBackup(folder.folder, std::nullopt).status, S::Good);
    // Without the right passphrase an encrypted backup cannot be checked, which is reported as
    // CannotCheck and not as damage.
    EXPECT_EQ(verifyBackup(sealed.file, std::nullopt).status, S::CannotCheck);
    EXPECT_EQ(verifyBackup(sealed.file, std::string("väärä")).status, S::CannotCheck);

    Bytes main = dest.read("Kv9_1000_2026Dec12/tdat9.bin");
    // One flipped byte in the folder backup's main file is Damaged, and the detail names the file.
    main[900] ^= 1;
    dest.write("Kv9_1000_2026Dec12/tdat9.bin", main);
    auto r = verifyBackup(folder.folder, std::nullopt);
    EXPECT_EQ(r.status, S::Damaged);
    EXPECT_NE(r.detail.find("tdat9.bin"), std::string::npos) << r.detail;
    // With no manifest, a folder backup has nothing to check against and gives CannotCheck.
    fs::remove(folder.folder / "kelvo-manifest.txt");
    EXPECT_EQ(verifyBackup(folder.folder, std::nullopt).status, S::CannotCheck);

    Bytes file = dest.read(sealed.file.filename().string());
    // Damage in the encrypted file, read with the right passphrase, is Damaged, and the detail
    // names the file.
    file[file.size() / 2] ^= 4;
    dest.write(sealed.file.filename().string(), file);
    r = verifyBackup(sealed.file, kPass);
    EXPECT_EQ(r.status, S::Damaged);
    EXPECT_NE(r.detail.find(sealed.file.filename().string()), std::string::npos) << r.detail;
}

// --- Rules of automatic backups ---

TEST(BackupPlan, NamesDatesAndTheInterval)
{
    // The .tar.age suffix is accepted, and the name yields the date, hour and minute.
    const auto t = parseBackupName("Kv9_0905_2026Dec03.tar.age");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->date, (CDate{2026, 12, 3}));
    EXPECT_EQ(t->hour, 9);
    EXPECT_EQ(t->minute, 5);
    // The rejected names are hour 25, 30 February, an unknown month abbreviation, a .tar without
    // .age, a short archive-style name, a lower-case prefix and a trailing character.
    for (const char* bad : {"Kv9_2500_2026Dec03", "Kv9_0900_2026Feb30", "Kv9_0900_2026Dez03", "Kv9_0900_2026Dec03.tar",
                            "Kv9_1", "kv9_0900_2026Dec03", "Kv9_0900_2026Dec03x"})
        EXPECT_FALSE(parseBackupName(bad)) << bad;

    std::vector<CFoundBackup> found = {{"a", {{2026, 12, 5}, 9, 0}, false}};
    // The last backup is on 5 December with a 7-day interval. On 11 December only 6 days have
    // passed, so it is not due; on 12 December it is. With no backups, one is always due.
    EXPECT_FALSE(backupDue(found, {2026, 12, 11}, 7));
    EXPECT_TRUE(backupDue(found, {2026, 12, 12}, 7));
    EXPECT_TRUE(backupDue({}, {2026, 12, 12}, 7));
    EXPECT_FALSE(backupDue(found, {2026, 12, 5}, 1));
}

TEST(BackupPlan, RetentionKeepsNewestTenAndEachOfTwelveMonths)
{
    struct Case {
        const char* what;
        std::vector<CDate> dates; // newest first
        std::vector<bool> good;   // empty: all good
        CDate today;
        std::vector<size_t> removed;
    };
    // The dates run day by day backwards within from's month, so n must stay below from.day.
    auto daily = [](int n, CDate from) {
        std::vector<CDate> v;
        for (int i = 0; i < n; ++i)
            v.push_back({from.year, from.month, from.day - i});
        return v;
    };
    std::vector<CDate> monthly; // the 1st of every month back from Dec 2026, 15 months
    for (int i = 0; i < 15; ++i) {
        // Months are counted as year*12 plus a month index from 0. For example, i = 12 gives
        // 2026*12 - 1, which is December 2025.
        const int m = 2026 * 12 + 11 - i;
        monthly.push_back({m / 12, m % 12 + 1, 1});
    }
    std::vector<CDate> twoPerMonth;
    for (int i = 0; i < 8; ++i) {
        const int m = 2026 * 12 + 11 - i;
        twoPerMonth.push_back({m / 12, m % 12 + 1, 20});
        twoPerMonth.push_back({m / 12, m % 12 + 1, 10});
    }
    // Expected removals per case: the ten newest always stay, and so does the newest backup of
    // each month within twelve. For example, with two backups a month, index 10 is the newest of
    // the sixth month back and stays, while index 11 from the same month goes. In the last case
    // only index 12 is good, so it stays even though it is past ten and older than twelve months.
    const std::vector<Case> cases = {
        {"ten or fewer stay", daily(10, {2026, 12, 20}), {}, {2026, 12, 20}, {}},
        {"the eleventh of one month goes", daily(11, {2026, 12, 20}), {}, {2026, 12, 20}, {10}},
        {"a month's newest stays past ten", daily(14, {2026, 12, 14}), {}, {2027, 1, 5}, {10, 11, 12, 13}},
        {"twelve months back, not thirteen", monthly, {}, {2026, 12, 1}, {12, 13, 14}},
        {"older half of each month beyond ten", twoPerMonth, {}, {2026, 12, 31}, {11, 13, 15}},
        {"the newest good stays whatever its age",
         daily(15, {2025, 1, 20}),
         {false, false, false, false, false, false, false, false, false, false, false, false, true, false, false},
         {2026, 12, 31},
         {10, 11, 13, 14}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<CRetained> list;
        for (size_t i = 0; i < c.dates.size(); ++i)
            list.push_back({{c.dates[i], 9, 0}, c.good.empty() || c.good[i]});
        EXPECT_EQ(backupsToRemove(list, c.today), c.removed);
    }
}

TEST_F(EncryptedBackup, AutomaticBackupsOverEightWeeksAreMadeCheckedAndPruned)
{
    CAutoBackupSettings s;
    s.intervalDays = 7;
    // A file and a manifest-less folder with backup-like names sit in dest, and pruning must leave
    // both alone.
    dest.write("Kv9_notes.txt", bytesOf("not Kelvo's"));
    fs::create_directories(dest / "Kv9_0900_2019Jan01"); // a folder without a manifest: not Kelvo's own
    int made = 0;
    for (int day = 0; day < 8 * 7 * 2; ++day) {
        const int dn = day;
        // Each month is counted as 28 days: day 27 is 28 January and day 28 is 1 February. The 112
        // days therefore span January to April.
        CDate d{2026, 1 + dn / 28, 1 + dn % 28};
        doc = reopen(d);
        const auto r = runAutoBackup(*doc, dest.path(), {d, 18, 0}, s, std::nullopt);
        ASSERT_TRUE(r.ok) << r.message;
        if (r.made) {
            ++made;
            EXPECT_EQ(r.verify.status, CVerifyResult::Status::Good);
        }
    }
    // With a 7-day interval, 112 days give 16 backups.
    EXPECT_EQ(made, 16);
    const auto left = findBackups(dest.path());
    EXPECT_EQ(left.size(), 10u + 0u + 1u); // ten newest, plus January's newest (the others' newest are within the ten)
    EXPECT_TRUE(dest.exists("Kv9_notes.txt"));
    EXPECT_TRUE(dest.exists("Kv9_0900_2019Jan01"));
}
