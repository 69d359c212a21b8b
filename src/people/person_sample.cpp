/*
 * Builds a sample person table for the import: a header line followed by the requested number of
 * rows, as semicolon-separated CP1252 text with CRLF line ends. Names, addresses, phone numbers
 * and dates are derived from the row index by fixed rules. A few rows are made to meet the
 * import's checks: two register persons typed in capitals, one impossible birth date, and pioneer
 * cells on some rows. From the document it reads only the group count, the active list and the
 * records' names.
 */
#include "people/person_sample.hpp"

#include "store/kelvo_doc.hpp"

#include <algorithm>
#include <array>

namespace kelvo {

namespace {

// Windows-1252 bytes: ä E4, ö F6, Ä C4, Ö D6, å E5.
constexpr std::array<const char*, 12> kFirst{"Aino", "Eetu", "H\xE4nni", "Ilmari", "J\xF6rgen", "Kaisa",
                                             "Lauri", "Minna", "Niilo", "Oona", "P\xE4ivi", "Veikko"};
constexpr std::array<const char*, 10> kLast{"Ahonen", "Heikkil\xE4", "Kallio", "L\xE4hde", "Mustonen",
                                            "Nurmi", "\xD6hman", "Rantanen", "Salo", "Yl\xE4-Kotola"};
constexpr std::array<const char*, 6> kStreet{"Koulukatu", "Rantatie", "Kirkkokatu", "M\xE4kitie", "Puistokuja",
                                             "\xC4yr\xE4polku"};

std::string upper(std::string s)
{
    for (char& c : s) {
        auto b = static_cast<unsigned char>(c);
        // ASCII a–z and the Latin-1 small letters 0xE0–0xFE, apart from 0xF7 (the division sign),
        // move 0x20 down to their capitals; ÿ, š, œ and ž stay as they are.
        if ((b >= 'a' && b <= 'z') || (b >= 0xE0 && b <= 0xFE && b != 0xF7))
            c = static_cast<char>(b - 0x20);
    }
    return s;
}

} // namespace

std::string samplePersonTable(const CKelvoDoc& doc, int rows)
{
    std::string t = "Etunimi;Sukunimi;Osoite;Kotipuhelin;Matkapuhelin;S\xE4hk\xF6posti;Syntym\xE4" "aika;Kastep\xE4iv\xE4;"
                    "Ryhm\xE4;Sukupuoli;Tienraivaaja\r\n";
    // At least 1, so i % groups never divides by zero; with no groups, every row names group 1.
    const int groups = std::max(1, doc.groups().count());
    const auto& active = doc.listIndexes(kListActive);
    for (int i = 0; i < rows; ++i) {
        std::string first = kFirst[static_cast<size_t>(i) % kFirst.size()];
        // The last name changes every 12 rows, and the list of 10 repeats every 120 rows with a
        // number appended: row 130 gets "Ahonen2".
        std::string last = kLast[static_cast<size_t>(i / 12) % kLast.size()];
        if (i / 120 > 0)
            last += std::to_string(i / 120 + 1);
        // Only the two chosen below may be in the register already.
        for (int k = 1; k < doc.count(); ++k)
            if (doc.record(k).text(field::fname) == first && doc.record(k).text(field::lname) == last) {
                // Only one suffix is tried, and the new name is not checked again.
                last += "-Lind";
                break;
            }
        // Two persons the register has already, typed in capitals.
        if ((i == 10 || i == 20) && active.size() > static_cast<size_t>(i / 10 - 1)) {
            const CRecord& r = doc.record(active[static_cast<size_t>(i / 10 - 1)]);
            first = upper(r.text(field::fname));
            last = upper(r.text(field::lname));
        }
        const bool woman = i % 12 == 0 || i % 12 == 2 || i % 12 == 5 || i % 12 == 7 || i % 12 == 9 || i % 12 == 10;
        // Days run 1..28, so every birth date exists except row 30's; years run 1940..2004.
        std::string birth = std::to_string(1 + i % 28) + "." + std::to_string(1 + i % 12) + "." +
                            std::to_string(1940 + i % 65);
        if (i == 30)
            birth = "31.2.1985"; // no such day
        // Baptism dates are year-month-day with a one-digit month after "-0", and every row with i
        // % 3 == 0 leaves the cell empty.
        const std::string baptism = i % 3 == 0 ? "" : std::to_string(1970 + i % 50) + "-0" + std::to_string(1 + i % 9) + "-15";
        std::string email = first.substr(0, 1) + "." + std::to_string(100 + i) + "@example.fi";
        // Only the name's first byte is used, and a byte at or above 0x80, such as a capital Ä
        // from row 10 or 20, becomes 'a'.
        for (char& c : email)
            if (static_cast<unsigned char>(c) >= 0x80)
                c = 'a';
        // The address is double-quoted and holds a comma. The pioneer cell reads "Kyllä" on rows
        // 4, 19, 34 and so on, and is empty elsewhere.
        t += first + ";" + last + ";\"" + kStreet[static_cast<size_t>(i) % kStreet.size()] + " " +
             std::to_string(1 + i % 40) + ", 20100 Turku\";02-" + std::to_string(230000 + i * 7) + ";040-" +
             std::to_string(5550000 + i * 13) + ";" + email + ";" + birth + ";" + baptism + ";" +
             std::to_string(1 + i % groups) + ";" + (woman ? "N" : "M") + ";" + (i % 15 == 4 ? "Kyll\xE4" : "") + "\r\n";
    }
    return t;
}

} // namespace kelvo
