// The backup dialog's own texts: the history list in Finnish whatever form its labels were written
// in, the required space in tavua, and the question before a restore or an undo.
#include "backup/backup_dialog.hpp"
#include "backup/backup_strings.hpp"

#include "backup/backup_fixture.hpp"
#include "base/codec.hpp"

#include <gtest/gtest.h>

using namespace kelvo;

namespace {

class BackupDialogTest : public test::CBackupFixture {};

} // namespace

TEST(BackupDialogTexts, HistoryLabelsReadAsFinnishTimes)
{
    struct Case {
        const char* label; // UTF-8, as written by some version
        const char* path;
        const char* shown;
    };
    const Case cases[] = {
        {"14. joulukuuta 2026 12:27 AP", "/b/Kv9_0027_2026Dec14", "14.12.2026 klo 0.27"},
        {"Monday, December 14, 2026 12:27 PM", "/b/Kv9_1227_2026Dec14", "14.12.2026 klo 12.27"},
        {"5. maaliskuuta 2026 9:07 AP (vain luku)", "/b/Kv9_0907_2026Mar05/", "5.3.2026 klo 9.07 (vain luku)"},
        {"31.12.2027 klo 23.59", "/b/Kv9_2359_2027Dec31", "31.12.2027 klo 23.59"},
        {"Joulukuu 14 2026 (Roll)", "/data/Roll/Kv9_11", "14.12.2026 (kuukausiarkisto)"},
        {"Heinäkuu 3 2026 (Roll)", "/data/Roll/Kv9_6", "3.7.2026 (kuukausiarkisto)"},
        // Names that tell no time keep their label.
        {"joku muu", "/b/Kv9_2560_2026Dec14", "joku muu"},
        {"joku muu", "/b/Kv9_0027_2026Xyz14", "joku muu"},
        {"joku muu", "/b/varmuuskopio", "joku muu"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(historyDisplayLabel({utf8ToCp1252(c.label).text, c.path}), c.shown) << c.label;
}

TEST_F(BackupDialogTest, RequiredSpaceInTavuaWithThousandsSpaces)
{
    auto doc = openDataSet();
    ASSERT_TRUE(doc);
    const std::string text = CBackupDialogModel(*doc, CBackupDialogModel::Mode::Backup).requiredSpaceText();
    EXPECT_EQ(text.rfind("Vaadittu levytila: ", 0), 0u) << text;
    EXPECT_NE(text.find("\u00a0"), std::string::npos) << text; // 7 x the files: over a thousand bytes
    EXPECT_EQ(text.substr(text.size() - 6), " tavua");
    EXPECT_EQ(text.find("bytes"), std::string::npos);
}

// The question names the backup by its time and says where the current data goes; No (the
// default) restores nothing. The undo's question and its outcome name no folder.
TEST_F(BackupDialogTest, RestoreAndUndoAskFirst)
{
    auto doc = openDataSet();
    ASSERT_TRUE(doc);
    ASSERT_TRUE(makeBackup(*doc, dest.path(), {today, 0, 27}).ok);
    const auto before = snapshot(dir.path());
    prompter.questions.clear();
    {
        CBackupDialogModel model(*doc, CBackupDialogModel::Mode::Restore);
        ASSERT_TRUE(model.historyAvailable());
        EXPECT_EQ(model.historyLabels(), std::vector<std::string>{"12.12.2026 klo 0.27"});
        EXPECT_EQ(model.ok(prompter, model.now()), CBackupDialogModel::OkResult::Stay);
        ASSERT_EQ(prompter.questions.size(), 1u);
        const std::string& q = prompter.questions[0];
        EXPECT_EQ(q.rfind("Palautetaanko varmuuskopio 12.12.2026 klo 0.27?", 0), 0u) << q;
        EXPECT_NE(q.find("kumoamiskansioon"), std::string::npos);
        EXPECT_NE(q.find("”Kumoa viimeisin palautus”"), std::string::npos);
        EXPECT_EQ(snapshot(dir.path()), before);

        prompter.answers = {CPrompter::Answer::Yes};
        EXPECT_EQ(model.ok(prompter, model.now()), CBackupDialogModel::OkResult::Close);
    }
    CBackupDialogModel model(*doc, CBackupDialogModel::Mode::Restore);
    ASSERT_TRUE(model.undoAvailable());
    model.setSource(CBackupDialogModel::Source::Undo);
    prompter.questions.clear();
    EXPECT_EQ(model.ok(prompter, model.now()), CBackupDialogModel::OkResult::Stay);
    ASSERT_EQ(prompter.questions.size(), 1u);
    EXPECT_EQ(prompter.questions[0].rfind("Kumotaanko viimeisin palautus?", 0), 0u) << prompter.questions[0];
    EXPECT_NE(prompter.questions[0].find(" klo "), std::string::npos);
    EXPECT_EQ(prompter.questions[0].find("unrestore"), std::string::npos);
    prompter.answers = {CPrompter::Answer::Yes};
    EXPECT_EQ(model.ok(prompter, model.now()), CBackupDialogModel::OkResult::Close);
    EXPECT_EQ(model.outcomeText(), "Viimeisin palautus kumottiin.");
}

// Into a data folder without data (the first start restores into an empty one) nothing is
// replaced, and the question says so instead of promising an undo of data that is not there.
TEST_F(BackupDialogTest, RestoreIntoAFolderWithoutDataSaysNothingIsReplaced)
{
    auto doc = openDataSet();
    ASSERT_TRUE(doc);
    const auto made = makeBackup(*doc, dest.path(), {today, 0, 27});
    ASSERT_TRUE(made.ok);
    std::filesystem::remove(dir.path() / "tdat9.bin");
    CBackupDialogModel model(*doc, CBackupDialogModel::Mode::Restore);
    model.setSource(CBackupDialogModel::Source::Browse);
    model.browse(made.folder);
    prompter.questions.clear();
    EXPECT_EQ(model.ok(prompter, model.now()), CBackupDialogModel::OkResult::Stay);
    ASSERT_EQ(prompter.questions.size(), 1u);
    const std::string& q = prompter.questions[0];
    EXPECT_EQ(q.rfind("Palautetaanko varmuuskopio", 0), 0u) << q;
    EXPECT_NE(q.find("ei ole vielä tietoja"), std::string::npos) << q;
    EXPECT_EQ(q.find("kumoamiskansioon"), std::string::npos) << q;
}
