/*
 * Keeps the symbol and mass arrays indexed by atomic number, plus the fifteen modelled elements
 * with their valence lists. On first use, tables() merges them into one element list, a symbol
 * index and the periodic grid. Every lookup reads that single static result. The list order,
 * modelled elements first and then the rest by atomic number, is what elementTable and
 * elementTableJson expose.
 */
#include "engine/chemistry/elements.h"

#include <unordered_map>
#include <vector>

namespace bondscape {
namespace {

// Indexed by atomic number, so kSymbols[6] is C and slot 0 is never read by the range-checked
// lookups.
constexpr std::string_view kSymbols[119] = {
    "",   "H",  "He", "Li", "Be", "B",  "C",  "N",  "O",  "F",  "Ne", "Na", "Mg", "Al", "Si",
    "P",  "S",  "Cl", "Ar", "K",  "Ca", "Sc", "Ti", "V",  "Cr", "Mn", "Fe", "Co", "Ni", "Cu",
    "Zn", "Ga", "Ge", "As", "Se", "Br", "Kr", "Rb", "Sr", "Y",  "Zr", "Nb", "Mo", "Tc", "Ru",
    "Rh", "Pd", "Ag", "Cd", "In", "Sn", "Sb", "Te", "I",  "Xe", "Cs", "Ba", "La", "Ce", "Pr",
    "Nd", "Pm", "Sm", "Eu", "Gd", "Tb", "Dy", "Ho", "Er", "Tm", "Yb", "Lu", "Hf", "Ta", "W",
    "Re", "Os", "Ir", "Pt", "Au", "Hg", "Tl", "Pb", "Bi", "Po", "At", "Rn", "Fr", "Ra", "Ac",
    "Th", "Pa", "U",  "Np", "Pu", "Am", "Cm", "Bk", "Cf", "Es", "Fm", "Md", "No", "Lr", "Rf",
    "Db", "Sg", "Bh", "Hs", "Mt", "Ds", "Rg", "Cn", "Nh", "Fl", "Mc", "Lv", "Ts", "Og",
};

// Standard atomic weights; conventional mass numbers where there is none.
constexpr double kMasses[119] = {
    0,       1.008,   4.0026,  6.94,    9.0122,  10.81,   12.011,  14.007,  15.999,  18.998,
    20.180,  22.990,  24.305,  26.982,  28.085,  30.974,  32.06,   35.45,   39.948,  39.098,
    40.078,  44.956,  47.867,  50.942,  51.996,  54.938,  55.845,  58.933,  58.693,  63.546,
    65.38,   69.723,  72.630,  74.922,  78.971,  79.904,  83.798,  85.468,  87.62,   88.906,
    91.224,  92.906,  95.95,   98,      101.07,  102.906, 106.42,  107.868, 112.414, 114.818,
    118.710, 121.760, 127.60,  126.904, 131.293, 132.905, 137.327, 138.905, 140.116, 140.908,
    144.242, 145,     150.36,  151.964, 157.25,  158.925, 162.500, 164.930, 167.259, 168.934,
    173.045, 174.967, 178.49,  180.948, 183.84,  186.207, 190.23,  192.217, 195.084, 196.967,
    200.592, 204.38,  207.2,   208.980, 209,     210,     222,     223,     226,     227,
    232.038, 231.036, 238.029, 237,     244,     243,     247,     247,     251,     252,
    257,     258,     259,     266,     267,     268,     269,     270,     277,     278,
    281,     282,     285,     286,     289,     290,     293,     294,     294,
};

// ElementInfo::valences spans point into these arrays, and their static storage keeps the spans
// valid for the whole program.
constexpr int kVal1[] = {1};
constexpr int kVal2[] = {2};
constexpr int kVal3[] = {3};
constexpr int kVal4[] = {4};
constexpr int kValP[] = {3, 5};
constexpr int kValS[] = {2, 4, 6};

// The modelled elements, in table order. Their masses are the table's own (iodine 126.90).
const ElementInfo kModelled[] = {
    {"H", 1, "Hydrogen", 1.008, 1, 1, kVal1},    {"B", 5, "Boron", 10.81, 3, 3, kVal3},
    {"C", 6, "Carbon", 12.011, 4, 4, kVal4},     {"N", 7, "Nitrogen", 14.007, 3, 5, kVal3},
    {"O", 8, "Oxygen", 15.999, 2, 6, kVal2},     {"F", 9, "Fluorine", 18.998, 1, 7, kVal1},
    {"Na", 11, "Sodium", 22.990, 1, 1, kVal1},   {"Mg", 12, "Magnesium", 24.305, 2, 2, kVal2},
    {"Si", 14, "Silicon", 28.085, 4, 4, kVal4},  {"P", 15, "Phosphorus", 30.974, 3, 5, kValP},
    {"S", 16, "Sulfur", 32.06, 2, 6, kValS},     {"Cl", 17, "Chlorine", 35.45, 1, 7, kVal1},
    {"K", 19, "Potassium", 39.098, 1, 1, kVal1}, {"Br", 35, "Bromine", 79.904, 1, 7, kVal1},
    {"I", 53, "Iodine", 126.90, 1, 7, kVal1},
};

struct Tables {
    std::vector<ElementInfo> all;
    std::unordered_map<std::string_view, std::size_t> bySymbol;
    PeriodicGrid grid{};
};

const Tables& tables() {
    // A function-local static initialiser, which C++ runs once and thread-safely on the first
    // call.
    static const Tables t = [] {
        Tables r;
        r.all.assign(std::begin(kModelled), std::end(kModelled));
        // Marks the modelled atomic numbers so the loop below adds only the elements not already
        // listed.
        std::vector<bool> seen(119, false);
        for (const auto& e : kModelled)
            seen[static_cast<std::size_t>(e.z)] = true;
        for (int z = 1; z <= 118; ++z)
            if (!seen[static_cast<std::size_t>(z)]) {
                auto sym = kSymbols[z];
                // An unmodelled element uses its symbol as its name and has val 0, ve 0 and no
                // valences, so modelled() is false for it.
                r.all.push_back(ElementInfo{sym, z, sym, kMasses[z], 0, 0, {}});
            }
        // The keys are views into the constant symbol data, so they stay valid. Because the
        // modelled entries come first, a symbol's index points at its modelled entry.
        for (std::size_t i = 0; i < r.all.size(); ++i)
            r.bySymbol.emplace(r.all[i].symbol, i);

        // The long form: period rows, with the f-block in rows 9 and 10.
        auto place = [&](int row, int col, int z) {
            // Turns the 1-based row and column into array indices; cells never placed keep their
            // empty default and act as gaps.
            r.grid[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(col - 1)] =
                kSymbols[z];
        };
        place(1, 1, 1);
        place(1, 18, 2);
        // Periods 2 and 3 fill the two s-block columns and the six p-block columns 13..18, leaving
        // 3..12 empty. For period 2, first is 3, so column 13 gets atomic number 5.
        for (int p = 2; p <= 3; ++p) {
            int first = p == 2 ? 3 : 11;
            place(p, 1, first);
            place(p, 2, first + 1);
            for (int c = 13; c <= 18; ++c)
                place(p, c, first + 2 + (c - 13));
        }
        // Periods 4 and 5 are full: column c holds z = 18 + c, so row 4 runs from 19 in column 1
        // to 36 in column 18.
        for (int c = 1; c <= 18; ++c) {
            place(4, c, 18 + c);
            place(5, c, 36 + c);
        }
        for (int p = 6; p <= 7; ++p) {
            int first = p == 6 ? 55 : 87; // Cs, Fr
            place(p, 1, first);
            place(p, 2, first + 1);
            place(p, 3, first + 2); // La, Ac
            for (int c = 4; c <= 18; ++c)
                place(p, c, first + 17 + (c - 4)); // Hf.., Rf..
        }
        // Columns 4..17 give fourteen cells per row: 58..71 in row 9 and 90..103 in row 10. Row 8
        // is never placed and stays a blank spacer.
        for (int c = 4; c <= 17; ++c) {
            place(9, c, 58 + (c - 4));  // Ce..Lu
            place(10, c, 90 + (c - 4)); // Th..Lr
        }
        return r;
    }();
    return t;
}

bool inList(std::string_view s, std::initializer_list<std::string_view> list) {
    for (auto x : list)
        if (x == s) return true;
    return false;
}

} // namespace

// Returns a pointer into the static list, valid for the program's lifetime. The lookup is
// case-sensitive, so "c" gives null.
const ElementInfo* elementInfo(std::string_view symbol) {
    const auto& t = tables();
    auto it = t.bySymbol.find(symbol);
    return it == t.bySymbol.end() ? nullptr : &t.all[it->second];
}

std::span<const ElementInfo> elementTable() {
    return tables().all;
}

double atomicMass(int z) {
    return z >= 1 && z <= 118 ? kMasses[z] : 0;
}

std::string_view elementSymbol(int z) {
    return z >= 1 && z <= 118 ? kSymbols[z] : "";
}

std::string_view elementCategory(std::string_view s) {
    const ElementInfo* e = elementInfo(s);
    if (!e) return {};
    // The lists are checked in this order. A symbol in none of them falls to the atomic-number
    // ranges: La (57) gives "lan", U (92) gives "act", and Fe (26) gives "tm".
    if (inList(s, {"H", "C", "N", "O", "P", "S", "Se"})) return "non";
    if (inList(s, {"He", "Ne", "Ar", "Kr", "Xe", "Rn", "Og"})) return "nob";
    if (inList(s, {"Li", "Na", "K", "Rb", "Cs", "Fr"})) return "alk";
    if (inList(s, {"Be", "Mg", "Ca", "Sr", "Ba", "Ra"})) return "alkE";
    if (inList(s, {"B", "Si", "Ge", "As", "Sb", "Te", "Po", "At"})) return "mtl";
    if (inList(s, {"F", "Cl", "Br", "I", "Ts"})) return "hal";
    if (inList(s, {"Al", "Ga", "In", "Sn", "Tl", "Pb", "Bi", "Nh", "Fl", "Mc", "Lv"}))
        return "post";
    if (e->z >= 57 && e->z <= 71) return "lan";
    if (e->z >= 89 && e->z <= 103) return "act";
    return "tm";
}

std::optional<std::string_view> cpkColor(std::string_view s) {
    static const std::pair<std::string_view, std::string_view> colors[] = {
        {"H", "#5b6470"},  {"C", "#2b3038"},  {"N", "#2f6df6"},  {"O", "#e23b3b"},
        {"F", "#3bbf6b"},  {"Cl", "#3bbf6b"}, {"Br", "#a4543a"}, {"I", "#7a3ad6"},
        {"S", "#d6a93a"},  {"P", "#e08a3a"},  {"B", "#c97a7a"},  {"Si", "#9a8d6b"},
        {"Na", "#7a52e0"}, {"Mg", "#3aa86b"}, {"K", "#7a52e0"},
    };
    // A linear search over fifteen pairs; any other symbol, element or not, gives nullopt.
    for (const auto& [sym, color] : colors)
        if (sym == s) return color;
    return std::nullopt;
}

const PeriodicGrid& periodicGrid() {
    return tables().grid;
}

Json elementTableJson() {
    Json out = Json::object();
    for (const auto& e : elementTable()) {
        Json o = Json::object();
        o["z"] = e.z;
        o["name"] = std::string(e.name);
        o["mass"] = e.mass;
        // Only the single typical valence is exported, not the valences list.
        o["val"] = e.val;
        o["ve"] = e.ve;
        out[std::string(e.symbol)] = std::move(o);
    }
    return out;
}

} // namespace bondscape
