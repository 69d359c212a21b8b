// kelvo-cli's encrypted backups, their check and the automatic backup, end to end in-process.
#include "cli/cli_runner.hpp"

#include "base/file_io.hpp"
#include "support/test_support.hpp"

#include <gtest/gtest.h>

#include <fstream>

namespace fs = std::filesystem;
using namespace kelvo;
using namespace kelvo::test;

namespace {

// Binary mode keeps the bytes unchanged on every platform, and any existing file is truncated
// first.
void writeText(const fs::path& p, const std::string& s) { std::ofstream(p, std::ios::binary) << s; }

} // namespace

TEST(BackupCommands, EncryptedBackupRestoreAndVerifyWithTheirExitStatus)
{
    CTempFolder root;
    const fs::path data = root / "data", usb = root / "usb";
    ASSERT_EQ(runCli({"--today", "2026-12-12", "demo", data.string(), "--persons", "20"}).status, 0);
    fs::create_directories(usb);
    writeText(root / "pass", "Oikea salasana\n");
    writeText(root / "wrong", "Väärä\n");

    auto r = runCliOn(data, "2026-12-12", {"backup", "--to", usb.string(), "--encrypt"});
    // --encrypt without a passphrase source must fail before anything is written.
    EXPECT_NE(r.status, 0); // no passphrase given
    r = runCliOn(data, "2026-12-12",
                 {"backup", "--to", usb.string(), "--encrypt", "--passphrase-file", (root / "pass").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    const fs::path file = r.json()["path"].get<std::string>();
    // The path printed by backup names the encrypted file, which carries the .age extension.
    EXPECT_EQ(file.extension(), ".age");

    // This snapshot shows that a restore which fails on the passphrase leaves the main file
    // untouched.
    const auto mainBefore = readFile(data / "tdat9.bin")->data;
    r = runCliOn(data, "2026-12-12", {"restore", "--from", file.string(), "--passphrase-file", (root / "wrong").string()});
    // A wrong passphrase gives status 2 and the message text.
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("Väärä salasana"), std::string::npos) << r.err;
    EXPECT_EQ(readFile(data / "tdat9.bin")->data, mainBefore);
    r = runCliOn(data, "2026-12-12", {"restore", "--from", file.string(), "--passphrase-file", (root / "pass").string()});
    EXPECT_EQ(r.status, 0) << r.err;

    // verify on a folder reports every backup found there, each with a Finnish status word.
    r = runCliOn(data, "2026-12-12", {"backup", "verify", usb.string(), "--passphrase-file", (root / "pass").string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.json()["backups"][0]["status"], "kunnossa");
    auto bytes = readFile(file)->data;
    // Flipping one bit halfway through the encrypted file must make verify report it as damaged
    // with status 1, naming the file in the detail.
    bytes[bytes.size() / 2] ^= 1;
    writeText(file, std::string(bytes.begin(), bytes.end()));
    r = runCliOn(data, "2026-12-12", {"backup", "verify", usb.string(), "--passphrase-file", (root / "pass").string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.json()["backups"][0]["status"], "vaurioitunut");
    EXPECT_NE(r.json()["backups"][0]["detail"].get<std::string>().find(file.filename().string()), std::string::npos);
    // Without a passphrase an encrypted backup cannot be checked. That is reported in its status,
    // not treated as a failure, so the exit status stays 0.
    r = runCliOn(data, "2026-12-12", {"backup", "verify", file.string()}); // no passphrase: cannot check
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.json()["backups"][0]["status"], "ei voi tarkistaa");
}

TEST(BackupCommands, AutoFollowsTodayAndTheInterval)
{
    CTempFolder root;
    const fs::path data = root / "data", dest = root / "auto";
    ASSERT_EQ(runCli({"--today", "2026-12-01", "demo", data.string(), "--persons", "5"}).status, 0);
    std::vector<bool> made;
    // A backup is made on the first day. Four days later none is made, seven days after the first
    // one is made again, and the next day none. Each run gets its own today.
    for (const char* day : {"2026-12-01", "2026-12-05", "2026-12-08", "2026-12-09"}) {
        const auto r = runCliOn(data, day, {"backup", "auto", "--to", dest.string()});
        ASSERT_EQ(r.status, 0) << day << r.err;
        made.push_back(r.json()["made"].get<bool>());
        if (made.back()) {
            // A backup made automatically is verified at once, and the result is included in the
            // output.
            EXPECT_EQ(r.json()["verify"]["status"], "kunnossa");
        }
    }
    EXPECT_EQ(made, (std::vector<bool>{true, false, true, false}));
    EXPECT_TRUE(fs::exists(dest));
    bool hasDec08 = false;
    for (auto& e : fs::directory_iterator(dest))
        hasDec08 = hasDec08 || e.path().filename().string().find("2026Dec08") != std::string::npos;
    EXPECT_TRUE(hasDec08);
}
