#include "engine/molfile/molfile_reader.h"

#include "engine/chemistry/elements.h"
#include "engine/chemistry/fragments.h"
#include "engine/chemistry/valence.h"
#include "engine/model/document_json.h"
#include "engine/model/json_text.h"
#include "engine/molfile/sdf_records.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <set>
#include <unordered_map>

namespace bondscape {
namespace {

// Lines split at line feeds (a carriage return before one is dropped); a final line feed ends
// the last line rather than starting another.
std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        start = next;
    }
    return lines;
}

std::string_view field(std::string_view line, std::size_t start, std::size_t len) {
    if (start >= line.size()) return {};
    return line.substr(start, len);
}

std::string_view trimLeft(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    return s;
}

// The integer a field starts with (after blanks), as a lenient reader takes it.
std::optional<int> intField(std::string_view s) {
    s = trimLeft(s);
    bool neg = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        neg = s.front() == '-';
        s.remove_prefix(1);
    }
    long long v = 0;
    std::size_t i = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
        if (v < 1'000'000'000) v = v * 10 + (s[i] - '0');
        ++i;
    }
    if (i == 0) return std::nullopt;
    return static_cast<int>(neg ? -v : v);
}

struct NumberField {
    double value = 0;
    bool finite = true;
};

// The number a field starts with; 0 when it holds none; not finite for "inf", "nan" or a
// value out of range.
NumberField numberField(std::string_view s) {
    s = trimLeft(s);
    bool neg = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        neg = s.front() == '-';
        s.remove_prefix(1);
    }
    auto startsWithWord = [&](std::string_view w) {
        if (s.size() < w.size()) return false;
        for (std::size_t i = 0; i < w.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(s[i])) != w[i]) return false;
        return true;
    };
    if (startsWithWord("inf") || startsWithWord("nan")) return {0, false};
    double v = 0;
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
    if (ec == std::errc::result_out_of_range) return {0, false};
    if (ec != std::errc() || ptr == s.data()) return {0, true};
    if (!std::isfinite(v)) return {0, false};
    return {neg ? -v : v, true};
}

bool startsWith(std::string_view line, std::string_view prefix) {
    return line.substr(0, prefix.size()) == prefix;
}

// The atom-block charge code (columns 37-39).
int chargeFromCode(int code) {
    switch (code) {
    case 1:
        return 3;
    case 2:
        return 2;
    case 3:
        return 1;
    case 5:
        return -1;
    case 6:
        return -2;
    case 7:
        return -3;
    default:
        return 0;
    }
}

} // namespace

CtabRead readConnectionTable(std::string_view text) {
    CtabRead out;
    const auto lines = splitLines(text);
    if (lines.size() < 4) {
        out.error = "Empty structure data";
        return out;
    }
    const std::string_view counts = lines[3];
    if (counts.find("V3000") != std::string_view::npos) {
        out.error = "V3000 structure data cannot be read; save it as a V2000 molfile.";
        return out;
    }
    const int atomCount = std::max(0, intField(field(counts, 0, 3)).value_or(0));
    const int bondCount = std::max(0, intField(field(counts, 3, 3)).value_or(0));
    if (atomCount == 0) {
        out.error = "No atoms in structure data";
        return out;
    }
    const std::size_t firstBond = 4 + static_cast<std::size_t>(atomCount);
    if (lines.size() < firstBond + static_cast<std::size_t>(bondCount)) {
        out.error = "The structure data is incomplete.";
        return out;
    }

    struct RawAtom {
        CtabAtom atom;
        int blockCharge = 0;
    };
    std::vector<RawAtom> atoms;
    atoms.reserve(static_cast<std::size_t>(atomCount));
    for (int i = 0; i < atomCount; ++i) {
        std::string_view line = lines[4 + static_cast<std::size_t>(i)];
        NumberField x = numberField(field(line, 0, 10)), y = numberField(field(line, 10, 10));
        if (!x.finite || !y.finite) {
            out.error =
                "Atom " + std::to_string(i + 1) + " has a coordinate that is not a finite number.";
            return out;
        }
        RawAtom a;
        a.atom.x = x.value;
        a.atom.y = y.value;
        for (char c : field(line, 31, 3))
            if (c != ' ') a.atom.el += c;
        if (a.atom.el.empty()) a.atom.el = "C";
        a.atom.el = validUtf8(a.atom.el);
        a.blockCharge = chargeFromCode(intField(field(line, 36, 3)).value_or(0));
        atoms.push_back(std::move(a));
    }

    std::vector<CtabBond> bonds;
    std::set<std::pair<int, int>> pairs;
    for (int k = 0; k < bondCount; ++k) {
        std::string_view line = lines[firstBond + static_cast<std::size_t>(k)];
        auto a = intField(field(line, 0, 3)), b = intField(field(line, 3, 3));
        if (!a || !b || *a == 0 || *b == 0) continue;
        // Lines that name missing atoms, join an atom to itself or repeat a pair would break
        // the sheet's rules; they are left out.
        if (*a < 1 || *a > atomCount || *b < 1 || *b > atomCount || *a == *b) continue;
        if (!pairs.insert({std::min(*a, *b), std::max(*a, *b)}).second) continue;
        CtabBond bond;
        bond.a = *a;
        bond.b = *b;
        int order = intField(field(line, 6, 3)).value_or(1);
        bond.order = order >= 1 && order <= 3 ? order : 1;
        int stereo = intField(field(line, 9, 3)).value_or(0);
        if (bond.order == 1) {
            if (stereo == 1)
                bond.stereo = "wedge";
            else if (stereo == 4)
                bond.stereo = "wavy";
            else if (stereo == 6)
                bond.stereo = "hash";
        }
        // The file puts the narrow end first; the sheet keeps the wide end in `a`.
        if (bond.stereo && *bond.stereo != "wavy") std::swap(bond.a, bond.b);
        bonds.push_back(bond);
    }

    // Properties up to "M  END".
    bool propertyCharges = false;
    std::unordered_map<int, std::string> aliases;
    for (std::size_t i = firstBond + static_cast<std::size_t>(bondCount); i < lines.size(); ++i) {
        std::string_view line = lines[i];
        if (startsWith(line, "M  END")) break;
        bool chg = startsWith(line, "M  CHG"), rad = startsWith(line, "M  RAD");
        if (chg || rad) {
            propertyCharges = true;
            int n = intField(field(line, 6, 3)).value_or(0);
            for (int k = 0; k < n && k < 8; ++k) {
                auto atom = intField(field(line, 9 + 8 * static_cast<std::size_t>(k), 4));
                auto value = intField(field(line, 13 + 8 * static_cast<std::size_t>(k), 4));
                if (!atom || !value || *atom < 1 || *atom > atomCount) continue;
                CtabAtom& a = atoms[static_cast<std::size_t>(*atom - 1)].atom;
                if (chg)
                    a.q = *value;
                else
                    a.rad = *value != 0;
            }
        } else if (startsWith(line, "A  ") && i + 1 < lines.size()) {
            auto atom = intField(field(line, 3, 3));
            // An alias no document could hold as a label is left out, measured as it will be
            // held (bytes that are not UTF-8 grow into replacement characters). Conversion
            // never shrinks a line, so one already too long is not converted at all.
            if (atom && *atom >= 1 && *atom <= atomCount && lines[i + 1].size() <= kMaxLabelBytes) {
                std::string alias = validUtf8(lines[i + 1]);
                if (alias.size() <= kMaxLabelBytes) aliases[*atom] = std::move(alias);
            }
            ++i;
        }
    }
    // Without charge or radical properties the atom block's charge field counts.
    if (!propertyCharges)
        for (auto& a : atoms)
            a.atom.q = a.blockCharge;
    // An alias names a label for an atom that is no element (how labels are written).
    for (const auto& [num, alias] : aliases) {
        CtabAtom& a = atoms[static_cast<std::size_t>(num - 1)].atom;
        if (!elementInfo(a.el) && !alias.empty()) a.el = alias;
    }

    // Hydrogen removal: the sheet shows hydrogens implicitly. A hydrogen stays when it is the
    // only carrier of a stereo bond, when it has no heavy neighbour or a charge (H2, H+, H-),
    // or when its heavy neighbour would not get it back as an implicit hydrogen.
    const std::size_t n = atoms.size();
    std::vector<char> keep(n, 1);
    std::vector<std::vector<int>> heavyNeighbours(n);
    std::vector<int> orderSum(n, 0);
    std::vector<char> onStereo(n, 0);
    for (const auto& b : bonds) {
        auto ia = static_cast<std::size_t>(b.a - 1), ib = static_cast<std::size_t>(b.b - 1);
        orderSum[ia] += b.order;
        orderSum[ib] += b.order;
        if (b.stereo) onStereo[ia] = onStereo[ib] = 1;
        if (atoms[ib].atom.el != "H") heavyNeighbours[ia].push_back(static_cast<int>(ib));
        if (atoms[ia].atom.el != "H") heavyNeighbours[ib].push_back(static_cast<int>(ia));
    }
    std::vector<std::vector<int>> droppableOn(n);
    for (std::size_t i = 0; i < n; ++i) {
        const CtabAtom& a = atoms[i].atom;
        if (a.el != "H" || onStereo[i] || a.q != 0 || a.rad) continue;
        if (heavyNeighbours[i].size() != 1) continue; // free or bridging hydrogens stay
        droppableOn[static_cast<std::size_t>(heavyNeighbours[i][0])].push_back(static_cast<int>(i));
    }
    const FragmentRegistry builtinsOnly;
    for (std::size_t i = 0; i < n; ++i) {
        const auto& hs = droppableOn[i];
        if (hs.empty()) continue;
        Atom probe;
        probe.el = atoms[i].atom.el;
        probe.q = atoms[i].atom.q;
        if (atoms[i].atom.rad) probe.rad = true;
        // As many go as come back implicitly, and never so many that the atom's hydrogen count
        // changes (an oxygen with three would read back as water).
        const int explicitCount = static_cast<int>(hs.size());
        const auto total = [&](int dropped) {
            return explicitCount - dropped +
                   implicitHydrogens(probe, orderSum[i] - dropped, builtinsOnly);
        };
        int drop = std::min(implicitHydrogens(probe, orderSum[i] - explicitCount, builtinsOnly),
                            explicitCount);
        while (drop > 0 && total(drop) != total(0))
            --drop;
        for (int k = 0; k < drop; ++k)
            keep[static_cast<std::size_t>(hs[static_cast<std::size_t>(k)])] = 0;
    }

    std::vector<int> renumber(n, 0);
    Ctab ctab;
    for (std::size_t i = 0; i < n; ++i)
        if (keep[i]) {
            ctab.atoms.push_back(atoms[i].atom);
            renumber[i] = static_cast<int>(ctab.atoms.size());
        }
    for (auto b : bonds) {
        int a = renumber[static_cast<std::size_t>(b.a - 1)],
            c = renumber[static_cast<std::size_t>(b.b - 1)];
        if (!a || !c) continue;
        b.a = a;
        b.b = c;
        ctab.bonds.push_back(b);
    }
    if (ctab.atoms.empty()) {
        out.error = "No atoms in structure data";
        return out;
    }
    out.ctab = std::move(ctab);
    return out;
}

std::vector<std::string> splitSdfRecords(std::string_view text) {
    std::vector<std::string> records;
    SdfRecordSplitter splitter;
    splitter.feed(text, records);
    if (auto last = splitter.finish()) records.push_back(std::move(*last));
    return records;
}

Mol molFromCtab(const Ctab& ctab) {
    Mol mol;
    for (std::size_t i = 0; i < ctab.atoms.size(); ++i) {
        const CtabAtom& c = ctab.atoms[i];
        Atom a;
        a.id = static_cast<int>(i);
        a.el = c.el;
        a.x = c.x;
        a.y = c.y;
        a.q = c.q;
        if (c.rad) a.rad = true;
        mol.atoms.push_back(std::move(a));
    }
    for (const auto& c : ctab.bonds) {
        Bond b;
        b.a = c.a - 1;
        b.b = c.b - 1;
        b.order = c.order;
        b.stereo = c.stereo;
        mol.bonds.push_back(std::move(b));
    }
    return mol;
}

Json templateFromCtab(const Ctab& ctab, double bondLen) {
    double total = 0;
    int counted = 0;
    for (const auto& b : ctab.bonds) {
        const CtabAtom& p = ctab.atoms[static_cast<std::size_t>(b.a - 1)];
        const CtabAtom& q = ctab.atoms[static_cast<std::size_t>(b.b - 1)];
        total += std::hypot(p.x - q.x, p.y - q.y);
        ++counted;
    }
    double mean = counted ? total / counted : 0;
    double scale = mean > 0 ? bondLen / mean : 1;
    double cx = 0, cy = 0;
    for (const auto& a : ctab.atoms) {
        cx += a.x;
        cy += a.y;
    }
    if (!ctab.atoms.empty()) {
        cx /= static_cast<double>(ctab.atoms.size());
        cy /= static_cast<double>(ctab.atoms.size());
    }
    Mol mol = molFromCtab(ctab);
    for (auto& a : mol.atoms) {
        a.x = (a.x - cx) * scale;
        a.y = (a.y - cy) * scale;
    }
    Json t = Json::object();
    Json atoms = Json::array(), bonds = Json::array();
    for (const auto& a : mol.atoms)
        atoms.push_back(atomToJson(a));
    for (const auto& b : mol.bonds)
        bonds.push_back(bondToJson(b));
    t["atoms"] = std::move(atoms);
    t["bonds"] = std::move(bonds);
    return t;
}

} // namespace bondscape
