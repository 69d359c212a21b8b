#pragma once
// The editor "Muokkaa julistajatietoja": a private copy of one publisher record with every
// field, the interlocks of its boxes, the date lists, validation, saving and committing,
// previous/next, copy and paste, status and delete.
#include "people/date_lists.hpp"
#include "people/group_dialogs.hpp"
#include "people/list_moves.hpp"
#include "people/status_dialog.hpp"
#include "store/record.hpp"

#include "people/typed_text.hpp"

#include <array>
#include <string>
#include <vector>

namespace kelvo {

class CKelvoDoc;

// What outlives one opening of the editor while the publisher list stays open.
struct CEditorSession {
    uint16_t copySource = 0; // id of the copy source; 0 = none
    int selected = 0;        // position in the active list
    bool saved = false;      // something was saved (the document is marked modified)
};

class CPublisherEditor {
public:
    using Text = CContactText;
    enum class Check {
        Male, Female, Head, Elder, Servant, BaptizedBrother, ContinuousAux, RegularPioneer,
        SpecialPioneer, Anointed, SpecialServant, Missionary, Deaf, Blind, Prison, OtherGroup, Consent
    };
    enum class Date { Birth, Baptism, Consent };
    // The privilege-changed markers, in the order of their appointment kinds 1-5.
    enum class Marker { Servant, Elder, RegularPioneer, ContinuousAux, SpecialPioneer };
    enum class SaveResult {
        Saved,      // written into the document
        Dropped,    // adding: the duplicate question was answered No
        Invalid,    // a text was refused (a message said why)
        NoLastName, // nothing to save under
        Refused     // adding: no room or no free id (a message said why)
    };

    // The editor's forms: the whole editor for an active publisher, and the reduced forms for a
    // Bible student, an inactive and a deleted person (the form follows the person's list).
    enum class Form { Publisher, Student, Inactive, Deleted };
    // The buttons whose presence depends on the form and the state.
    enum class Control {
        Previous, Next, Delete, Status, LongName, SpecialNeeds, Contact, Appointments, Group, Household, Copy,
        ClearCopy
    };

    // Opens on record `index`; index 0 opens in adding mode, the new record going on the list
    // addList (active publishers; Bible students get their ids from 2000).
    CPublisherEditor(CKelvoDoc& doc, CEditorSession& session, int index, uint8_t addList = kListActive);

    std::string title() const;
    Form form() const { return form_; }
    bool adding() const { return adding_; }
    // Adding as the user sees it: also after a side dialog had to store the new person before
    // OK. Until OK (with the status question) or Cancel the editor stays in its adding form.
    bool addingForm() const { return adding_ || addedHere_; }
    // The status question that OK asks of a new publisher is still to come.
    bool statusPending() const { return statusPending_; }
    int index() const { return index_; }
    uint16_t id() const { return copy_.id(); }
    const CRecord& copy() const { return copy_; }

    // --- Texts (UTF-8) ---
    static std::string label(Text t);
    static int maxLength(Text t);
    std::string text(Text t) const { return texts_[static_cast<size_t>(t)]; }
    // The text as it stands (no typing rules).
    void setText(Text t, std::string utf8);
    struct CTyped {
        std::string text;
        int caret = -1; // -1: the caret stays where it is
    };
    // Typing in a field: in the name fields auto-capitalisation with its 14-character cut and,
    // for the last name, the combined-length rule (which may shorten the first name).
    CTyped type(Text t, std::string utf8);
    bool autoCapitalisation() const;

    // --- Boxes ---
    static std::string label(Check c);
    std::string checkLabel(Check c) const; // the other-group box carries the group's name
    bool checked(Check c) const { return checks_[static_cast<size_t>(c)]; }
    // Ticking or unticking as the user does, with the interlocks.
    void setChecked(Check c, bool on);
    bool visible(Check c) const;
    bool enabled(Check c) const;
    bool marker(Marker m) const { return markers_[static_cast<size_t>(m)]; }
    void clearPrivilegeMarkers() { markers_.fill(false); }
    // The appointment bits come back from the appointments dialog.
    void setServiceBits(bool specialServant, bool missionary);

    // --- Dates ---
    static std::string label(Date d);
    CDateLists& date(Date d) { return dates_[static_cast<size_t>(d)]; }
    const CDateLists& date(Date d) const { return dates_[static_cast<size_t>(d)]; }
    bool dateVisible(Date d) const;
    FocusMove typeInDate(Date d, DatePart part, char32_t ch);
    FocusMove keyInDate(Date d, DatePart part, DateKey k);
    // Leaving a year list updates its age line.
    void leaveDate(Date d, DatePart part);
    std::string ageLine(Date d) const;

    // --- Group and household ---
    int group() const { return group_; }
    void setGroup(int g);
    std::string groupButtonText() const;
    CGroupChooserModel groupChooser() const;
    uint16_t household() const { return household_; }
    bool householdButtonVisible() const;
    std::string householdButtonText() const;
    // Joins the household of the head with id headId (0 leaves the household). False, with a
    // message, when headId is nobody's head of family or this publisher heads a household.
    bool joinHousehold(uint16_t headId);
    // The household dialog logs every link it changes, so that Cancel can undo it.
    void logHouseholdChange(uint16_t memberId, uint16_t oldLink, uint16_t newLink);
    // After the contact, extended-data and appointments dialogs wrote the person's links into the
    // document: the copy takes them over, so that saving does not put the old ones back.
    void takeLinks();

    // --- Buttons ---
    bool controlVisible(Control c) const;
    bool deleteVisible() const { return controlVisible(Control::Delete); }
    bool previousVisible() const { return controlVisible(Control::Previous); }
    bool nextVisible() const { return controlVisible(Control::Next); }
    bool appointmentsVisible() const { return controlVisible(Control::Appointments); }
    std::string copyButtonText() const;
    bool copyButtonVisible() const;
    bool clearCopyVisible() const;

    // --- Status ---
    CStatusDialogModel statusDialog() const;
    void applyStatus(const CStatusDialogModel& dialog);
    // The status dialog was shown (OK or Cancel): OK does not ask again.
    void statusAsked() { statusPending_ = false; }

    // --- Actions ---
    // Saves and commits the copy (also before Appointments).
    SaveResult save();
    // Before a side dialog (long name, special needs, contact, appointments), which works on the
    // stored record: saves when there is something to save, so that merely looking at one
    // changes nothing. True when the stored record is ready for the side dialog.
    bool saveForSideDialog();
    // Before the status dialog that OK shows in adding mode: false (after a message when
    // something was typed) when OK could not save.
    bool readyToSave();
    // OK (in adding mode the status dialog has run before). True: the editor closes.
    bool ok();
    // "&Seuraava" / "&Edellinen": true when the editor now shows another publisher.
    bool next() { return step(+1); }
    bool previous() { return step(-1); }
    // "&Peruuta": undoes the household changes logged since the publisher was loaded, and
    // removes a new person that a side dialog had to store before OK.
    void cancel();
    // "Kopio": saves and makes this publisher the copy source. "Liitä": takes the source's
    // address, home phone and group. "Tyhjennä": forgets the source.
    bool copyOrPaste();
    void clearCopySource();
    CDeleteDialogModel deleteDialog() const;
    // Delete as chosen in the dialog; the editor closes afterwards.
    void deletePublisher(const CDeleteDialogModel& dialog);

    // True when something differs from what was loaded.
    bool changed() const;

private:
    struct CState {
        std::array<std::string, 7> texts;
        std::array<bool, 17> checks{};
        std::array<std::string, 3> dates;
        int group = 0;
        uint16_t household = 0;
        friend bool operator==(const CState&, const CState&) = default;
    };
    struct CLogEntry {
        uint16_t member, oldLink, newLink;
    };

    void load(int index);
    CState state() const;
    bool& check(Check c) { return checks_[static_cast<size_t>(c)]; }
    void setMarker(Marker m, bool on) { markers_[static_cast<size_t>(m)] = on; }
    bool validate(std::array<std::string, 7>& cp1252);
    bool lastNamePresent() const;
    void buildCopy(const std::array<std::string, 7>& cp1252);
    // Editing, with the form and the record copy as loaded and no marker set.
    bool nothingToWrite() const;
    SaveResult commitAdding();
    void commitEditing();
    void writeExtension(const std::string& email);
    void recordAppointments();
    bool step(int delta);
    int findById(uint16_t id) const;
    bool headWithMembers() const;
    int pioSlot() const;

    CKelvoDoc& doc_;
    CEditorSession& session_;
    uint8_t addList_;
    Form form_ = Form::Publisher;
    bool adding_ = false;
    bool addedHere_ = false;
    bool statusPending_ = false;
    int index_ = 0;
    CRecord copy_;
    std::array<std::string, 7> texts_;
    std::array<bool, 17> checks_{};
    std::array<CDateLists, 3> dates_;
    std::array<std::string, 2> ages_;
    std::array<bool, 5> markers_{};
    int group_ = 0;
    uint16_t household_ = 0;
    bool nameChanged_ = false;
    CState loaded_;
    std::vector<CLogEntry> householdLog_;
};

} // namespace kelvo
