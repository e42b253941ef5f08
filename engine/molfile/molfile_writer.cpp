#include "engine/molfile/molfile_writer.h"

#include "engine/chemistry/elements.h"
#include "engine/model/json_text.h"
#include "engine/model/numeric.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace bondscape {
namespace {

constexpr int kMaxCount = 999;

// A label as one line of the file: a line break inside it would end the property.
std::string oneLine(std::string text) {
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    return text;
}

std::string padLeft(const std::string& s, std::size_t width) {
    return s.size() >= width ? s : std::string(width - s.size(), ' ') + s;
}
std::string num(long long v, std::size_t width) {
    return padLeft(std::to_string(v), width);
}

// Depth of an atom of a 3D component: its local coordinates turned by the component's view
// (pitch about x, then yaw about y); larger is nearer the viewer.
std::unordered_map<int, double> componentDepths(const Mol& mol) {
    std::unordered_map<int, double> depth;
    for (const auto& c : mol.components3d) {
        auto coords = c.extra.find("coords");
        if (coords == c.extra.end() || !coords->is_object()) continue;
        double yaw = 0, pitch = 0;
        if (auto v = c.extra.find("view"); v != c.extra.end() && v->is_object()) {
            if (auto y = v->find("yaw"); y != v->end() && y->is_number()) yaw = y->get<double>();
            if (auto p = v->find("pitch"); p != v->end() && p->is_number())
                pitch = p->get<double>();
        }
        const double py = toRadians(pitch), yy = toRadians(yaw);
        for (int id : c.atomIds) {
            auto it = coords->find(std::to_string(id));
            if (it == coords->end() || !it->is_array() || it->size() < 3) continue;
            const Json& p = *it;
            if (!p[0].is_number() || !p[1].is_number() || !p[2].is_number()) continue;
            double x = p[0].get<double>(), y = p[1].get<double>(), z = p[2].get<double>();
            double z1 = y * std::sin(py) + z * std::cos(py);
            double z2 = -x * std::sin(yy) + z1 * std::cos(yy);
            if (std::isfinite(z2)) depth[id] = z2;
        }
    }
    return depth;
}

struct OutAtom {
    std::string symbol;
    double x = 0, y = 0, z = 0;
    int q = 0;
    bool rad = false;
    std::string alias; // written as an alias line when not empty
};
struct OutBond {
    int a = 0, b = 0, order = 1, stereo = 0;
};
struct Group {
    std::string label;
    std::vector<int> atoms;    // 1-based numbers
    std::vector<int> crossing; // 1-based bond numbers
};

// 1-based numbers of the sheet's atoms, by id.
std::unordered_map<int, int> atomNumbers(const Mol& mol) {
    std::unordered_map<int, int> number;
    for (std::size_t i = 0; i < mol.atoms.size(); ++i)
        number.emplace(mol.atoms[i].id, static_cast<int>(i) + 1);
    return number;
}

// The sheet's own atoms: labels that are no element (fragments among them) as R atoms with the
// label as alias, depths from their 3D components.
std::vector<OutAtom> sheetAtoms(const Mol& mol, const FragmentRegistry& frags) {
    const auto depth = componentDepths(mol);
    std::vector<OutAtom> atoms;
    atoms.reserve(mol.atoms.size());
    for (const auto& a : mol.atoms) {
        OutAtom o;
        o.x = a.x;
        o.y = a.y;
        auto d = depth.find(a.id);
        o.z = d == depth.end() ? 0 : d->second;
        o.q = a.q;
        o.rad = a.isRadical();
        o.symbol = a.el;
        if (!elementInfo(a.el) || frags.isFragment(a.el)) {
            o.symbol = "R";
            if (a.el != "R") o.alias = a.el;
        }
        atoms.push_back(std::move(o));
    }
    return atoms;
}

// Each atom's neighbour positions, for the direction a spelled-out group grows in.
std::vector<std::vector<Point>> neighbourPoints(const Mol& mol,
                                                const std::unordered_map<int, int>& number) {
    std::vector<std::vector<Point>> neighbours(mol.atoms.size());
    for (const auto& b : mol.bonds) {
        auto ia = number.find(b.a), ib = number.find(b.b);
        if (ia == number.end() || ib == number.end()) continue;
        const Atom& A = mol.atoms[static_cast<std::size_t>(ia->second - 1)];
        const Atom& B = mol.atoms[static_cast<std::size_t>(ib->second - 1)];
        neighbours[static_cast<std::size_t>(ia->second - 1)].push_back({B.x, B.y});
        neighbours[static_cast<std::size_t>(ib->second - 1)].push_back({A.x, A.y});
    }
    return neighbours;
}

struct SpelledGroups {
    std::vector<OutBond> bonds; // between the groups' own atoms
    std::vector<Group> groups;
};

// Fragment labels spelled out as the options expand them, turned to grow away from the label's
// neighbours and scaled to the bond length. Their atoms come after the sheet's own, which keep
// their numbers; the label's own number goes to the group's attachment atom.
SpelledGroups spellOutGroups(const Mol& mol, const FragmentRegistry& frags,
                             const MolfileOptions& options,
                             const std::vector<std::vector<Point>>& neighbours,
                             std::vector<OutAtom>& atoms) {
    SpelledGroups out;
    for (std::size_t i = 0; i < mol.atoms.size(); ++i) {
        const Atom& a = mol.atoms[i];
        if (!options.expand || !frags.isFragment(a.el)) continue;
        auto e = options.expand(a.el);
        if (!e || e->atoms.empty()) continue;
        const auto& att = e->atoms[static_cast<std::size_t>(e->attach)];
        double bx = 0, by = 0;
        for (const auto& x : e->atoms) {
            bx += x.x - att.x;
            by += x.y - att.y;
        }
        double dx = 1, dy = 0;
        if (!neighbours[i].empty()) {
            double mx = 0, my = 0;
            for (const auto& p : neighbours[i]) {
                mx += p.x;
                my += p.y;
            }
            mx /= static_cast<double>(neighbours[i].size());
            my /= static_cast<double>(neighbours[i].size());
            if (std::hypot(a.x - mx, a.y - my) > 1e-9) {
                dx = a.x - mx;
                dy = a.y - my;
            }
        }
        const double turn =
            std::atan2(dy, dx) - (std::hypot(bx, by) > 1e-9 ? std::atan2(by, bx) : 0);
        const double c = std::cos(turn) * options.bondLen, s = std::sin(turn) * options.bondLen;
        Group g;
        g.label = a.el;
        std::vector<int> local(e->atoms.size());
        for (std::size_t k = 0; k < e->atoms.size(); ++k) {
            const auto& x = e->atoms[k];
            int n;
            if (static_cast<int>(k) == e->attach) {
                n = static_cast<int>(i) + 1;
                OutAtom& o = atoms[i];
                o.symbol = x.el;
                o.alias.clear();
                o.q += x.q;
            } else {
                OutAtom o;
                o.symbol = x.el;
                double rx = x.x - att.x, ry = x.y - att.y;
                o.x = a.x + rx * c - ry * s;
                o.y = a.y + rx * s + ry * c;
                o.z = atoms[i].z;
                o.q = x.q;
                atoms.push_back(std::move(o));
                n = static_cast<int>(atoms.size());
            }
            local[k] = n;
            g.atoms.push_back(n);
        }
        for (const auto& b : e->bonds)
            out.bonds.push_back({local[static_cast<std::size_t>(b.a)],
                                 local[static_cast<std::size_t>(b.b)], b.order, 0});
        out.groups.push_back(std::move(g));
    }
    return out;
}

// The sheet's bonds, wedges and hashes turned to start at their stereocentre, then the groups'.
std::vector<OutBond> bondsOf(const Mol& mol, const std::unordered_map<int, int>& number,
                             const std::vector<OutBond>& groupBonds) {
    std::vector<OutBond> bonds;
    bonds.reserve(mol.bonds.size() + groupBonds.size());
    for (const auto& b : mol.bonds) {
        auto na = number.find(b.a), nb = number.find(b.b);
        OutBond o{na == number.end() ? 0 : na->second, nb == number.end() ? 0 : nb->second, b.order,
                  0};
        const std::string st = b.stereo.value_or("");
        // Wedges and hashes start at the stereocentre, their narrow end (`b` on the sheet).
        if (st == "wedge" || st == "hash") {
            o.stereo = st == "wedge" ? 1 : 6;
            std::swap(o.a, o.b);
        } else if (st == "wavy") {
            o.stereo = 4;
        }
        bonds.push_back(o);
    }
    bonds.insert(bonds.end(), groupBonds.begin(), groupBonds.end());
    return bonds;
}

// Why the sheet cannot be written as a V2000 molfile; empty when it can.
std::string whyUnwritable(const std::vector<OutAtom>& atoms, const std::vector<OutBond>& bonds) {
    if (atoms.size() > kMaxCount || bonds.size() > kMaxCount)
        return "A molfile holds at most 999 atoms and 999 bonds; this sheet has " +
               std::to_string(atoms.size()) + " atoms and " + std::to_string(bonds.size()) +
               " bonds.";
    // Fixed columns hold only so much: a value that would spill into the next column would
    // shift the rest of its line, and another program would read a different molecule.
    for (std::size_t i = 0; i < atoms.size(); ++i) {
        const OutAtom& a = atoms[i];
        for (double v : {a.x, a.y, a.z})
            if (fixedField(v, 10, 4).size() > 10)
                return "Atom " + std::to_string(i + 1) + " lies at " + formatNumber(v) +
                       ", further out than a molfile's coordinate columns reach "
                       "(-9999.9999 to 99999.9999).";
        if (a.q < -999 || a.q > 9999)
            return "Atom " + std::to_string(i + 1) + " has the charge " + std::to_string(a.q) +
                   ", more than a molfile's charge field holds.";
    }
    return {};
}

// The bonds (1-based) that cross into each group, for its bond list.
void markCrossingBonds(std::vector<Group>& groups, const std::vector<OutBond>& bonds) {
    for (auto& g : groups) {
        std::unordered_map<int, bool> inside;
        for (int n : g.atoms)
            inside[n] = true;
        for (std::size_t k = 0; k < bonds.size(); ++k)
            if (inside.count(bonds[k].a) != inside.count(bonds[k].b))
                g.crossing.push_back(static_cast<int>(k) + 1);
    }
}

// The header block: name line, program line, comment line and the counts line.
void appendHeader(std::string& t, std::size_t atomCount, std::size_t bondCount) {
    t += "\n  Bondscape\n\n";
    t += num(static_cast<long long>(atomCount), 3) + num(static_cast<long long>(bondCount), 3) +
         "  0  0  0  0  0  0  0  0999 V2000\n";
}

void appendAtomBlock(std::string& t, const std::vector<OutAtom>& atoms) {
    for (const auto& a : atoms) {
        std::string sym = a.symbol;
        if (sym.size() < 3) sym += std::string(3 - sym.size(), ' ');
        t += fixedField(a.x, 10, 4) + fixedField(a.y, 10, 4) + fixedField(a.z, 10, 4) + " " + sym +
             " 0  0  0  0  0  0  0  0  0  0  0  0\n";
    }
}

void appendBondBlock(std::string& t, const std::vector<OutBond>& bonds) {
    for (const auto& b : bonds)
        t += num(b.a, 3) + num(b.b, 3) + num(b.order, 3) + num(b.stereo, 3) + "  0  0  0\n";
}

// Aliases, charges and radicals.
void appendAtomProperties(std::string& t, const std::vector<OutAtom>& atoms) {
    // Labels that are no element travel as aliases of an R atom.
    for (std::size_t i = 0; i < atoms.size(); ++i)
        if (!atoms[i].alias.empty())
            t += "A  " + num(static_cast<long long>(i) + 1, 3) + "\n" + oneLine(atoms[i].alias) +
                 "\n";
    // Per-atom properties in groups of at most eight.
    auto propertyLines = [&](const char* tag, auto valueOf) {
        std::vector<std::pair<int, int>> entries;
        for (std::size_t i = 0; i < atoms.size(); ++i)
            if (int v = valueOf(atoms[i]); v != 0) entries.push_back({static_cast<int>(i) + 1, v});
        for (std::size_t k = 0; k < entries.size(); k += 8) {
            std::size_t n = std::min<std::size_t>(8, entries.size() - k);
            t += std::string("M  ") + tag + num(static_cast<long long>(n), 3);
            for (std::size_t j = k; j < k + n; ++j)
                t += num(entries[j].first, 4) + num(entries[j].second, 4);
            t += "\n";
        }
    };
    propertyLines("CHG", [](const OutAtom& a) { return a.q; });
    propertyLines("RAD", [](const OutAtom& a) { return a.rad ? 2 : 0; });
}

// Spelled-out groups as abbreviation (superatom) groups: their types and labels, then each
// group's atoms, crossing bonds and name.
void appendGroups(std::string& t, const std::vector<Group>& groups) {
    for (std::size_t k = 0; k < groups.size(); k += 8) {
        std::size_t n = std::min<std::size_t>(8, groups.size() - k);
        std::string sty = "M  STY" + num(static_cast<long long>(n), 3);
        std::string slb = "M  SLB" + num(static_cast<long long>(n), 3);
        for (std::size_t j = k; j < k + n; ++j) {
            sty += " " + num(static_cast<long long>(j + 1), 3) + " SUP";
            slb += " " + num(static_cast<long long>(j + 1), 3) + " " +
                   num(static_cast<long long>(j + 1), 3);
        }
        t += sty + "\n" + slb + "\n";
    }
    for (std::size_t j = 0; j < groups.size(); ++j) {
        const Group& g = groups[j];
        const std::string index = " " + num(static_cast<long long>(j + 1), 3);
        auto listLines = [&](const char* tag, const std::vector<int>& items) {
            for (std::size_t k = 0; k < items.size(); k += 15) {
                std::size_t n = std::min<std::size_t>(15, items.size() - k);
                t += std::string("M  ") + tag + index + num(static_cast<long long>(n), 3);
                for (std::size_t i = k; i < k + n; ++i) {
                    t += ' ';
                    t += num(items[i], 3);
                }
                t += "\n";
            }
        };
        listLines("SAL", g.atoms);
        listLines("SBL", g.crossing);
        t += "M  SMT" + index + " " + oneLine(g.label) + "\n";
    }
}

} // namespace

std::string fixedField(double value, int width, int decimals) {
    long long scale = 1;
    for (int i = 0; i < decimals; ++i)
        scale *= 10;
    const double scaled = roundHalfUp(value * static_cast<double>(scale));
    // Far beyond any column (or not a number): wider than the field, which callers refuse.
    if (!(std::abs(scaled) < 1e18)) return std::string(static_cast<std::size_t>(width) + 1, '#');
    const auto n = static_cast<long long>(scaled);
    const unsigned long long mag =
        n < 0 ? static_cast<unsigned long long>(-n) : static_cast<unsigned long long>(n);
    std::string frac = std::to_string(mag % static_cast<unsigned long long>(scale));
    frac = std::string(static_cast<std::size_t>(decimals) - frac.size(), '0') + frac;
    std::string s = n < 0 ? "-" : "";
    s += std::to_string(mag / static_cast<unsigned long long>(scale));
    if (decimals > 0) s += "." + frac;
    return padLeft(s, static_cast<std::size_t>(width));
}

MolfileText writeMolfile(const Mol& mol, const FragmentRegistry& frags,
                         const MolfileOptions& options) {
    const std::unordered_map<int, int> number = atomNumbers(mol);
    std::vector<OutAtom> atoms = sheetAtoms(mol, frags);
    SpelledGroups spelled =
        spellOutGroups(mol, frags, options, neighbourPoints(mol, number), atoms);
    const std::vector<OutBond> bonds = bondsOf(mol, number, spelled.bonds);

    MolfileText out;
    out.error = whyUnwritable(atoms, bonds);
    if (!out.error.empty()) return out;
    markCrossingBonds(spelled.groups, bonds);

    std::string& t = out.text;
    appendHeader(t, atoms.size(), bonds.size());
    appendAtomBlock(t, atoms);
    appendBondBlock(t, bonds);
    appendAtomProperties(t, atoms);
    appendGroups(t, spelled.groups);
    t += "M  END\n";
    return out;
}

} // namespace bondscape
