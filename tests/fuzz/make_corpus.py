#!/usr/bin/env python3
"""Writes the fuzz seeds in tests/fuzz/corpus/<target>/, byte by byte from the file layouts.

The seeds only give the fuzzer a valid starting point for each file; they refer to the persons
(ids 100-103) that fuzz_data_file.cpp puts beside the input. Run it again after changing it:
    python3 tests/fuzz/make_corpus.py
"""
import os
import shutil
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.path.join(HERE, "corpus")


def u16(b, off, v):
    b[off:off + 2] = struct.pack("<H", v)


def text(b, off, s):
    data = s.encode("cp1252")
    b[off:off + len(data)] = data


def shifted(b, off, s, name=False, addr=False):
    """The on-disk text shift: byte i stored as b + i + 52 (mod 256); names keep 204, and so
    does an address up to position 29."""
    for i, c in enumerate(s.encode("cp1252")):
        if c == 204 and (name or (addr and i <= 29)):
            b[off + i] = c
        else:
            b[off + i] = (c + i + 52) % 256


# --- tdat9.bin: 816-byte records, header first ------------------------------------------------

def record(fname, lname, rid=0, lst=0, addr="", phone="", xten=0, emerg=0, group=0):
    r = bytearray(816)
    shifted(r, 2, fname, name=True)
    shifted(r, 23, lname, name=True)
    shifted(r, 44, addr, addr=True)
    shifted(r, 107, phone)
    shifted(r, 152, "09152001")          # bapdate MMDDYYYY
    shifted(r, 161, "03021980")          # birdate
    r[181] = group
    u16(r, 182, rid)
    u16(r, 184, xten)
    u16(r, 186, emerg)
    u16(r, 196, 0x8000)                  # needbits: valid
    r[200] = lst
    r[239] = 0x22                        # elder, male
    # November 2026 (month 10, slot 0): a report; March 2025 (month 2, slot 1): the
    # shared-in-ministry mark alone.
    u16(r, 240 + 60, 4)                  # Plcmts
    u16(r, 384 + 60, 15)                 # Hours
    u16(r, 528 + 60, 0x2002)             # BiSt.: 2 studies, fraction 1/2
    r[744 + 30] = 26                     # slotyear
    u16(r, 528 + 12 + 2, 0x0800)
    r[744 + 6 + 1] = 25
    return r


def header(password=" "):
    h = bytearray(816)
    shifted(h, 2, password, name=True)
    shifted(h, 23, "A", name=True)
    h[137 + 10] = 1                      # November open
    u16(h, 600 + 60, 26)                 # Remark word of (10, 0): the slot's year
    u16(h, 194, 11)                      # servicebits: report month + 1
    return h


def tdat9():
    return bytes(header() + record("Anna", "Virtanen", 100, 0, "Kotikatu 1", "0401234567", 1, 10, 1)
                 + record("Bertta", "Äijälä", 101, 1, "Åbontie 2", "", 2, 11, 2)
                 + record("Kierros", "Valvoja", 102, 5))


def late(r, m=5, p=0, counted_in=11, hours=7):
    """A report of month m handed in late and counted in the report month (November: 11)."""
    r[780 + 3 * m + p] = counted_in
    u16(r, 384 + 6 * m + 2 * p, hours)
    return r


def tdat9_repaired_ids():
    """Ids a lookup cannot find (0) and a duplicate id, each with a late report: opening gives
    them fresh ids, and the late reports must stay with them through a save."""
    return bytes(header() + late(record("Anna", "Aho", 0)) + record("Bertta", "Berg", 101)
                 + late(record("Kalle", "Ek", 101)))


def tdat9_duplicate_top_id():
    """Two persons sharing id 65535, above which no id is free; the one counted has a late
    report. The duplicate once kept its id, and the save moved the late report onto the other."""
    return bytes(header() + record("Bertta", "Berg", 0xFFFF, lst=3) + late(record("Kalle", "Ek", 0xFFFF)))


def tdat9_two_overseers():
    """Two circuit overseers (list 5): they once traded places at every sort, so a save and an
    opening moved them."""
    return bytes(header() + record("Bertta", "Valvoja", 201, lst=5) + record("Anna", "Kierros", 202, lst=5)
                 + record("Kalle", "Aho", 101))


# --- version 7: 336-byte records --------------------------------------------------------------

def v7record(fname, lname, rid, is_header=False):
    r = bytearray(336)
    shifted(r, 2, fname, name=True)
    shifted(r, 23, lname, name=True)
    u16(r, 182, rid)
    if is_header:
        for m in range(12):
            r[312 + m] = 26 if m < 11 else 25
        return r
    for m in range(12):
        r[202 + m] = 1 if m == 10 else 0 # auxiliary pioneer in November
        r[216 + m] = 5                   # placements low byte
        r[228 + m] = 2                   # videos low byte
        r[240 + m] = 12                  # hours
        r[252 + m] = 3                   # return visits low byte
        r[264 + m] = 1                   # Bible studies
        r[276 + m] = 0x40                # return visits bit 8
        r[288 + m] = 0x12                # placements bits 8-11 = 1, videos = 2
        r[300 + m] = 2                   # hour fraction 1/2
        r[324 + m] = 0
    return r


def tdat7():
    return bytes(v7record(" ", "A", 0, True) + v7record("Anna", "Virtanen", 100)
                 + v7record("Bertta", "Aalto", 101))


def tinac7():
    return bytes(v7record("Cecilia", "Berg", 200) + v7record("David", "Öhman", 201))


def remark7():
    out = bytearray()
    for s, month, rid in (("Sairaana", 11, 100), ("Matkalla", 3, 101), ("   ", 5, 100)):
        e = bytearray(40)
        text(e, 0, s)
        e[37] = month
        u16(e, 38, rid)
        out += e
    return bytes(out)


def spcards():
    b = bytearray(864)
    for m in range(12):
        for k in range(36):
            u16(b, 72 * m + 2 * k, (m * 36 + k) % 50)
    return bytes(b)


def oddmo7():
    return struct.pack("<HBB", 100, 10, 11) + struct.pack("<HBB", 101, 9, 11)


# --- side files -------------------------------------------------------------------------------

def remark9():
    out = bytearray(48)                  # header entry
    for s, month, slot, rid in (("Sairaana", 11, 0, 100), ("Matkalla", 11, 0, 101),
                                ("Myöhässä", 11, 0, 100), ("", 0, 0, 0), ("Vanha", 3, 1, 102)):
        e = bytearray(48)
        text(e, 0, s)
        e[44] = month
        e[45] = slot
        u16(e, 46, rid)
        out += e
    return bytes(out)


def xten7():
    out = bytearray(192)                 # entry 0 is never a person's
    for rid, longname, email, extra in ((100, "Anna Maria Virtanen", "anna@example.org", "Ei puhelinta"),
                                        (101, "Bertta Äijälä", "bertta@example.org", "")):
        e = bytearray(192)
        u16(e, 0, rid)
        shifted(e, 2, longname)
        shifted(e, 67, email)
        shifted(e, 118, extra)
        out += e
    return bytes(out)


KEY = b"Vihko Kuva"


def scrambled(b, off, s):
    for i, c in enumerate(s.encode("cp1252")):
        k = KEY[i % len(KEY)]
        b[off + i] = c if c == k else c ^ k


def bkstudy():
    b = bytearray(2141)
    b[0] = 2
    for g, (ovs, asst, place, name, time, day) in enumerate(
            (("Anna Virtanen", "Bertta Äijälä", "Valtakunnansali", "Keskusta", "18:00", 2),
             ("Kalle Koski", "", "Kotikatu 1", "Pohjoinen", "10:00", 6))):
        scrambled(b, 1 + 24 * g, ovs)
        scrambled(b, 481 + 24 * g, asst)
        scrambled(b, 961 + 24 * g, place)
        scrambled(b, 1441 + 24 * g, name)
        scrambled(b, 1921 + 9 * g, time)
        b[2101 + g] = day
        b[2121 + g] = 1
    return bytes(b)


def bkstudy_old():
    b = bytearray(1881)
    b[0] = 1
    scrambled(b, 1, "Anna Virtanen")
    scrambled(b, 481, "Kalle Koski")
    scrambled(b, 961, "Valtakunnansali")
    scrambled(b, 1441, "Keskusta")
    scrambled(b, 1681, "18:00")
    b[1861] = 3
    return bytes(b)


def tlt15():
    out = bytearray()
    for rid, marks in ((100, ((2, 1), (5, 0))), (101, ((0, 0),))):
        e = bytearray(32)
        u16(e, 0, rid)
        for m, p in marks:
            e[2 + 2 * m + p] = 1
        out += e
    return bytes(out)


def tappt():
    out = bytearray()
    for rid, kind, start, end in ((100, 2, "09012020", ""), (101, 3, "01152024", "06302025"),
                                  (100, 20, "02012023", ""), (102, 0, "", "")):
        e = bytearray(32)
        u16(e, 0, rid)
        u16(e, 2, kind)
        text(e, 4, start)
        text(e, 13, end)
        out += e
    return bytes(out)


def emerg():
    out = bytearray()
    for number, contact in ((10, "Matti Virtanen"), (11, "Liisa Aalto"), (10, "Toistettu"), (5, "Liian pieni")):
        e = bytearray(256)
        u16(e, 0, number)
        text(e, 2, contact)
        text(e, 98, "Puoliso")
        text(e, 194, "091234567")
        text(e, 210, "0401112223")
        e[242] = 1
        out += e
    return bytes(out)


def spneed():
    out = bytearray()
    for number, s in ((10, "Pyörätuoli"), (11, "Kuulolaite")):
        e = bytearray(96)
        u16(e, 0, number)
        text(e, 2, s)
        out += e
    return bytes(out)


def meetin9():
    b = bytearray(1344)
    for block, name in ((0, "Viikkokokous"), (1, "Viikonlopun kokous")):
        base = 672 * block
        text(b, base, name)
        for k in range(4):
            u16(b, base + 96 + 72 * k + 60, 40 + k)   # weeks of November, slot 0
        u16(b, base + 456 + 60, 4)                   # meetings
        u16(b, base + 528 + 60, 166)                 # total
        u16(b, base + 600 + 60, 41)                  # average
    return bytes(b)


def tcard():
    b = bytearray(1728)
    for m in range(12):
        for t in range(4):
            for u in range(9):
                u16(b, 144 * m + 36 * t + 4 * u, (m + t + u) % 30)
    return bytes(b)


def kelvo_ini_cp1252():
    lines = ["[Tarrat]", "Syntymäaika=0", "Vasen marginaali=35", "[Raportit]", "CongName=Keskustan seurakunta",
             "Ylämarginaali=300", "[Muut ryhmät]", "Käytössä=1", "Muut ryhmät=Kahdenkymmenen merkin nimi",
             "[Nag]", "Käytössä=1", "[]", "Käytössä=1", "[Early]", "Year=26", "Month=11", "; kommentti",
             "[Tuntematon]", "avain=arvo"]
    return ("\r\n".join(lines) + "\r\n").encode("cp1252")


def kelvo_ini_utf8():
    return "[Sec]\nEmail=sihteeri@example.org\n[HideAvg]\nKäytössä=15\n[Raportit]\nEmergJw=-3\n".encode("utf-8")


def t19():
    """A returned collection file for group 1, November (month index 10), with the three
    publishers of collect_fuzz_doc.hpp, one of them with a remark."""
    h = bytearray(816)
    h[238] = 10
    h[181] = 1
    h[180] = 3
    u16(h, 184, 1)
    out = bytes(h)
    for i, (first, last) in enumerate([("Anna", "Virtanen"), ("Bertta", "Aalto"), ("Kalle", "Koski")]):
        r = record(first, last, 100 + i, group=1)
        u16(r, 600 + 60, 1 if i == 0 else 0)  # Remark of November: the file's first remark entry
        out += bytes(r)
    remark = bytearray(48)
    text(remark, 0, "Hyvä kuukausi")
    return out + bytes(remark)


def fnv1a(data):
    h = 2166136261
    for b in data:
        h = ((h ^ b) * 16777619) & 0xFFFFFFFF
    return h


def tile(persons):
    """The tile target's input: a selector for the number of persons, then the one record that
    is repeated. A selector from 0xFF00 gives 1500 + (low byte % 16) persons when the top byte of
    the input's FNV-1a hash is zero (two bytes after the record, which the target ignores, make
    it so); any other input selector % 8 persons."""
    if persons < 1500:
        return struct.pack("<H", persons) + bytes(record("Anna", "Virtanen", 100, 0, "Kotikatu 1", "0401234567"))
    base = struct.pack("<H", 0xFF00 + persons - 1500) + bytes(record("Anna", "Virtanen", 100, 0, "Kotikatu 1", "0401234567"))
    for tail in range(65536):
        data = base + struct.pack("<H", tail)
        if fnv1a(data) >> 24 == 0:
            return data
    raise RuntimeError("no tail gives the hash")


SEEDS = {
    "fuzz_tdat9_bin": {"main": tdat9(), "repaired-ids": tdat9_repaired_ids(),
                       "two-overseers": tdat9_two_overseers(), "duplicate-top-id": tdat9_duplicate_top_id()},
    # A byte that picks the job (one of 34 reports, the record cards, the list window), then
    # person records as they lie in memory, one after another.
    "fuzz_card_reports": {"job-%02d" % job: bytes([job]) + tdat9()[816:] for job in range(36)},
    # A handful of persons; the capacity (1510 records with the header) reached and passed.
    "fuzz_tdat9_bin_tile": {"few": tile(3), "full": tile(1509), "over": tile(1510)},
    "fuzz_tdat7_bin": {"main": tdat7()},
    "fuzz_tinac7_dat": {"two": tinac7()},
    "fuzz_remark9_dat": {"remarks": remark9()},
    "fuzz_remark7_dat": {"remarks": remark7()},
    "fuzz_spcards_dat": {"cards": spcards()},
    "fuzz_oddmo7_dat": {"late": oddmo7()},
    "fuzz_xten7_dat": {"two": xten7()},
    "fuzz_bkstudy_dat": {"groups": bkstudy(), "older": bkstudy_old()},
    "fuzz_tlt15_dat": {"marks": tlt15()},
    "fuzz_tappt_dat": {"appointments": tappt()},
    "fuzz_emerg_dat": {"contacts": emerg()},
    "fuzz_spneed_dat": {"needs": spneed()},
    "fuzz_meetin9_dat": {"attendance": meetin9()},
    "fuzz_tcard_dat": {"totals": tcard()},
    "fuzz_ruxcfg_cfg": {"on": bytes([1, 0, 0, 0, 0, 1, 1]), "short": bytes([1, 0, 0])},
    "fuzz_kelvo_ini": {"cp1252": kelvo_ini_cp1252(), "utf8": kelvo_ini_utf8()},
    "fuzz_t19": {"group1": t19()},
    "fuzz_manifest": {
        "manifest": b"KELVO-MANIFEST 1\n1632 00000000deadbeef tdat9.bin\n7 0123456789abcdef ruxcfg.cfg\n"
                    b"1632 0000000000000001 Roll/Kv9_10/tdat9.bin\nEND 3\n",
        "manifest-v2": b"KELVO-MANIFEST 2\n3 44bc2cf5ad770999 abc\n0 ef46db3751d8e999 Roll/Kv9_9/tcard.dat\nEND 2\n",
        "journal": b"KELVO-MOVES 1\nKIND restore\nWORK .restore.kelvo-new\n"
                   b"M tdat9.bin\t.restore.kelvo-new/undo/tdat9.bin\n"
                   b"M .restore.kelvo-new/new/tdat9.bin\ttdat9.bin\nM .restore.kelvo-new/undo\tunrestore\nEND 3\n",
    },
    # The same layout as the overseer gets it: the group's file before anything is entered.
    "fuzz_overseer": {"group1": t19()},
}

# The loader-only targets start from the same seeds as the whole-data-set ones.
for _stem in ("emerg_dat", "spneed_dat", "tappt_dat", "meetin9_dat", "tcard_dat", "bkstudy_dat",
              "remark9_dat", "kelvo_ini"):
    SEEDS["fuzz_table_" + _stem] = SEEDS["fuzz_" + _stem]


def main():
    for target, seeds in SEEDS.items():
        folder = os.path.join(CORPUS, target)
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
        for name, data in seeds.items():
            with open(os.path.join(folder, name), "wb") as f:
                f.write(data)


if __name__ == "__main__":
    main()
