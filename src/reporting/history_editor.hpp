#pragma once
// The report history editor: corrects any report still held in a record (the last 24 calendar
// months) and, in its totals mode, the stored month table. It works on copies and writes them
// back only when they differ.
#include "store/month_table.hpp"
#include "store/record.hpp"

#include <string>
#include <vector>

namespace kelvo {

class CKelvoDoc;
class CPrompter;

namespace txt {
inline constexpr std::string_view kHistoryCommand = "Historiaa";
inline constexpr std::string_view kLessThanOne = "<1 t";
inline constexpr std::string_view kLessThanOneTip = "Alle 1 tunti";
inline constexpr std::string_view kSharedTip = "Ollut palveluksessa kuukauden aikana";
inline constexpr std::string_view kSharedInMinistry = "Osallistui kenttäpalvelukseen";
inline constexpr std::string_view kAuxiliaryBox = "Osa-ajan tienraivaaja";
inline constexpr std::string_view kRegularBox = "Tienraivaaja";
inline constexpr std::string_view kSpecialBox = "Erikoistienraivaaja";
inline constexpr std::string_view kLateBox = "Myöhästyneet";
inline constexpr std::string_view kCreditLabel = "Tienraivaajan hyvitys";
inline constexpr std::string_view kTotalsBox = "Summat";
inline constexpr std::string_view kTotalsNote =
    "Kokonaissumma tulisi vastata kuukauden raporttia Beteliin. Vakituiset tienraivaajat kohdan tulee "
    "sisältää myös suoraan Beteliin raportoidut raportit erikoistienraivaajilta ja lähetystyöntekijöiltä.";
inline constexpr std::string_view kTotalsPublishers = "Julistajat";
inline constexpr std::string_view kTotalsAuxiliary = "Osa-aikaisia tienraivaajia";
inline constexpr std::string_view kTotalsRegularAndSpecial = "Vakituiset ja erikoistienraivaajat";
inline constexpr std::string_view kTotalsActiveCount = "Julistajia";
inline constexpr std::string_view kTotalsRegular = "Tienraivaajia";
inline constexpr std::string_view kTotalsSpecial = "Erikoistienraivaaja";
inline constexpr std::string_view kTotalsRegularLabel = "Tienraivaajia";
inline constexpr std::string_view kTotalsSpecialLabel = "Erikoistienraivaajia";
inline constexpr std::string_view kNextPerson = "-> +";
inline constexpr std::string_view kHistoryTitleFormat = "%s - %s %s";
inline constexpr std::string_view kRemarkTableFullHistory = "Huomautusten tila ei riitä";
inline constexpr std::string_view kHistoryNumberRange = "Kentän %1 arvon pitää olla välillä 0–%2.";
inline constexpr std::string_view kHistoryHoursInvalid = "Tunnit: \"%1\" ei ole kelvollinen tuntimäärä.";
} // namespace txt

class CHistoryEditor {
public:
    enum class Field { Placements, Videos, Hours, ReturnVisits, Studies, Credit };
    enum class Pioneer { None = 0, Auxiliary = 1, Regular = 2, Special = 3 };
    enum class Advance { None, NextPerson, NextMonth };
    enum class TotalsSub { Both, Regular, Special };

    // All active publishers (recordIndex 0), or one person: an active publisher is preselected
    // in the list, a person of another list is shown alone. totals opens in totals mode.
    CHistoryEditor(CKelvoDoc& doc, int recordIndex = 0, bool totals = false);

    // True when the editor can open (the menu command needs at least one person).
    static bool available(const CKelvoDoc& doc);

    std::string title() const;

    // --- Lists ---
    std::vector<std::string> yearRows() const; // three four-digit years, oldest first
    int yearRow() const { return row_; }
    void selectYearRow(int row);
    std::vector<int> months() const; // month indexes the chosen year row offers
    std::vector<std::string> monthNames() const;
    int month() const { return month_; }
    void selectMonth(int m);
    std::vector<std::string> persons() const;
    int personRow() const { return person_; }
    void selectPerson(int row);
    int personIndex() const; // record index, 0 in totals mode or with nobody

    // --- Form (UTF-8 texts) ---
    std::string text(Field f) const { return fields_[static_cast<size_t>(f)]; }
    void setText(Field f, std::string utf8);
    // Leaving the hours field normalises a decimal part (3.3 -> 3.25, 3.8 -> 3.75).
    void leaveHours();
    bool visible(Field f) const;
    bool enabled(Field f) const;
    std::string creditLabel() const;

    bool currentForm() const; // the chosen month uses the current report form
    // "<1 t" (earlier months) and "Osallistui kenttäpalvelukseen" (current form): bit 11.
    bool shared() const { return shared_; }
    void setShared(bool on);
    bool lessThanOneVisible() const;
    bool sharedVisible() const { return totals_ ? false : currentForm(); }
    Pioneer pioneer() const { return pioneer_; }
    void setPioneer(Pioneer p, bool on);
    bool pioneerVisible() const { return !totals_; }
    bool late() const { return late_; }
    void setLate(bool on) { late_ = on; }
    bool lateVisible() const { return !totals_ && lateShown_; }
    std::string remark() const { return remark_; }
    // A character CP1252 cannot hold is refused (false, with a message).
    bool setRemark(std::string_view utf8);
    bool remarkVisible() const { return !totals_; }
    // Leaving the remark field stores it into the remark table.
    void leaveRemark();

    Advance advance() const { return advance_; }
    void setAdvance(Advance a);
    bool advanceVisible() const { return !totals_ && !single_; }
    // Enter after the remark field: stores and moves on as the "-> +" boxes say.
    bool enterAfterRemark();

    // --- Totals mode ---
    bool totalsMode() const { return totals_; }
    bool totalsAvailable() const { return !single_ || singleActive_; }
    bool setTotalsMode(bool on);
    std::string totalsNote() const;
    TotalsSub totalsSub() const { return sub_; }
    void setTotalsSub(TotalsSub s);
    bool totalsSubVisible() const { return totals_ && person_ == 2; }

    // Stores the form into the copy; false (with a message) when a field is out of range.
    bool store();
    // "&Valmis": stores, writes back what changed, rebuilds the late list, recounts.
    bool close();

    const CRecord& copy() const { return copy_; }
    const CMonthTable& tableCopy() const { return table_; }
    int parity() const;
    int monthCount() const;

private:
    void loadForm();
    void loadPerson(int row);
    bool writeBackPerson();
    void writeBackTable();
    int reportYear2() const;
    int reportMonth() const;
    int tableRow() const;

    CKelvoDoc& doc_;
    CPrompter& prompter_;
    std::vector<int> people_;
    bool single_ = false;
    bool singleActive_ = false;
    int refYear2_ = 0; // report year, or the other-list person's status year
    int refMonth_ = 0; // report month index, or the person's status month
    int row_ = 2;
    int month_ = 0;
    int person_ = 0;
    bool totals_ = false;
    TotalsSub sub_ = TotalsSub::Both;
    Advance advance_ = Advance::None;

    CRecord copy_;
    int copyIndex_ = 0;
    CMonthTable table_;
    std::array<std::string, 6> fields_;
    bool shared_ = false;
    Pioneer pioneer_ = Pioneer::None;
    bool late_ = false;
    bool lateShown_ = false;
    std::string remark_; // CP1252
    bool remarkFullShown_ = false;
    bool closed_ = false;
    bool personWritten_ = false;
};

// The hours text of whole hours and a fraction code (0-3): "2", "2.25", "2.5", "2.75".
std::string hoursText(int whole, int fraction);
// Normalises a typed hours text by the first decimal digit; the text is returned unchanged when
// it has no ".".
std::string normaliseHours(std::string_view text);
// Splits an hours text into whole hours and a fraction code; false when it is not a number.
bool parseHours(std::string_view text, long& whole, int& fraction);

} // namespace kelvo
