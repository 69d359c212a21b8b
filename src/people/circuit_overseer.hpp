#pragma once
// "Kierrosvalvojan": the circuit overseer's name, address, telephones and e-mail, kept in the
// one record on list 5.
#include "people/typed_text.hpp"

#include <array>
#include <cstdint>
#include <string>

namespace kelvo {

class CKelvoDoc;

inline constexpr uint16_t kCircuitOverseerId = 30003;

class CCircuitOverseerModel {
public:
    using Text = CContactText;

    explicit CCircuitOverseerModel(CKelvoDoc& doc);

    std::string title() const;
    static std::string label(Text t);
    static int maxLength(Text t);
    std::string text(Text t) const { return texts_[static_cast<size_t>(t)]; }
    void setText(Text t, std::string utf8) { texts_[static_cast<size_t>(t)] = std::move(utf8); }
    bool exists() const;

    // OK. True: the dialog closes (also when there was nothing to store). False, with a
    // message, when a text is refused or a new record cannot be added.
    bool ok();

private:
    CKelvoDoc& doc_;
    std::array<std::string, 7> texts_;
    std::array<std::string, 7> loaded_;
};

} // namespace kelvo
