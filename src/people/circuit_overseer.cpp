/*
 * Edits the single circuit overseer record: six texts kept in the record and an e-mail kept in the
 * record's extension. The constructor copies them as UTF-8 from coIndex(), where 0 means there is
 * no record, and keeps a loaded copy. ok() checks and converts every text, creates the record on
 * the first save that has a last name, writes the texts, and writes the extension only when the
 * e-mail changed it. It then rebuilds the indexes and marks the document modified.
 */
#include "people/circuit_overseer.hpp"

#include "base/file_io.hpp"
#include "base/format.hpp"
#include "people/list_moves.hpp"
#include "people/people_strings.hpp"
#include "people/typed_text.hpp"
#include "store/kelvo_doc.hpp"

namespace kelvo {

namespace {

// Same order as the first six Text values. Text 6, the e-mail, lives in the extension and not in
// the record.
constexpr const CTextField* kFields[] = {&field::fname, &field::lname, &field::addr, &field::phone,
                                         &field::phone2, &field::phone3};

} // namespace

CCircuitOverseerModel::CCircuitOverseerModel(CKelvoDoc& doc) : doc_(doc)
{
    const int i = doc.coIndex();
    if (i != 0) {
        for (size_t k = 0; k < 6; ++k)
            texts_[k] = toUtf8(doc.record(i).text(*kFields[k]));
        texts_[6] = toUtf8(doc.extensionOf(i).email);
    }
    loaded_ = texts_;
}

std::string CCircuitOverseerModel::title() const { return std::string(txt::kCircuitOverseer); }

std::string CCircuitOverseerModel::label(Text t) { return contactTextLabel(t); }

int CCircuitOverseerModel::maxLength(Text t)
{
    switch (t) {
    case Text::FirstName:
    case Text::LastName: return 18;
    case Text::Address: return 60;
    case Text::Email: return 50;
    default: return 14;
    }
}

bool CCircuitOverseerModel::exists() const { return doc_.coIndex() != 0; }

bool CCircuitOverseerModel::ok()
{
    std::array<std::string, 7> cp1252;
    for (size_t k = 0; k < texts_.size(); ++k) {
        const auto t = static_cast<Text>(k);
        std::string typed = texts_[k];
        // Only the names and the e-mail are trimmed; the address and telephones are checked as
        // typed.
        if (t == Text::FirstName || t == Text::LastName || t == Text::Email)
            typed = trim(typed);
        // The first refused text stops ok() before anything is written.
        const CFieldCheck r = checkTypedText(typed, maxLength(t), label(t));
        if (!r.ok) {
            doc_.prompter().message(r.message, CPrompter::Icon::Warning);
            return false;
        }
        cp1252[k] = r.cp1252;
    }

    int i = doc_.coIndex();
    if (i == 0) {
        const std::string& last = cp1252[1];
        // Only the part before the first space counts, so "A Smith" gives "A" and is treated as
        // missing. An empty name gives an empty part.
        if (last.substr(0, last.find(' ')).size() < 2) {
            // Nothing typed: nothing to store. Something typed: say why it is not stored.
            if (texts_ == loaded_)
                return true;
            doc_.prompter().message(txt::kCoNameMissing, CPrompter::Icon::Warning);
            return false;
        }
        // When refuseWhenFull reports no room, no record is added.
        if (refuseWhenFull(doc_))
            return false;
        CRecord r;
        r.setU16(field::needbits, 0x8000);
        doc_.append(r);
        // The appended record is the last one.
        i = doc_.count() - 1;
    }
    CRecord& r = doc_.record(i);
    // The id and list are set on every save, on a new record as well as an existing one.
    r.setId(kCircuitOverseerId);
    r.setList(kListCircuitOverseer);
    for (size_t k = 0; k < 6; ++k)
        r.setText(*kFields[k], cp1252[k]);

    const uint16_t xten = r.u16(field::xten);
    const CExtension old = xten != 0 ? doc_.extensionOf(i) : CExtension{};
    CExtension ext = old;
    ext.email = cp1252[6];
    // The extension is written when one existed and the e-mail changed it, or when none existed
    // and the new one is not empty. A write result of 0 shows a message and leaves xten as it was.
    if ((xten != 0 && !(ext == old)) || (xten == 0 && !ext.empty())) {
        const int n = doc_.extensions().write(doc_.folder(), kCircuitOverseerId, ext);
        if (n == 0)
            doc_.prompter().message(formatText(txt::kEmailNotSaved, {toUtf8(doc_.displayName(i))}),
                                    CPrompter::Icon::Warning);
        else
            r.setU16(field::xten, static_cast<uint16_t>(n));
    }
    // An empty extension is unlinked, whatever the write returned.
    if (ext.empty())
        r.setU16(field::xten, 0);
    doc_.rebuildIndexes();
    doc_.setModified();
    // The new baseline, so a later ok() with nothing typed still closes.
    loaded_ = texts_;
    return true;
}

} // namespace kelvo
