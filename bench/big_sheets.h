#pragma once
// Big sheets for the benchmarks: a given number of atoms made of real ring systems (fused
// Kekule hexagons, a cyclohexane, a furan-like five-ring), chains with heteroatoms, charges
// (ammonium, carboxylate), group labels (Ph, OMe, Boc) and a halogen, tiled in rows; a sheet
// of 20,000 atoms or more also carries one 3,500-residue peptide chain, laid out as rows of a
// zigzag backbone with its carbonyls and side chains.
#include "engine/model/document.h"

#include <cmath>
#include <string>

namespace bondscape::sheets {

class SheetBuilder {
public:
    int atom(const std::string& el, double x, double y, int q = 0) {
        Atom a;
        a.id = static_cast<int>(mol_.atoms.size());
        a.el = el;
        a.x = x;
        a.y = y;
        a.q = q;
        mol_.atoms.push_back(a);
        return a.id;
    }
    void bond(int a, int b, int order = 1) {
        Bond bd;
        bd.a = a;
        bd.b = b;
        bd.order = order;
        mol_.bonds.push_back(bd);
    }
    std::size_t size() const { return mol_.atoms.size(); }
    Mol take() { return std::move(mol_); }

private:
    Mol mol_;
};

// One tile of 40 atoms with its origin at (x, y), about 9 x 7 bond lengths: an anthracene-like
// row of three fused hexagons carrying a chain to an ammonium, a methoxy label and a chlorine;
// a cyclohexane with a carboxylate; a five-ring with an oxygen and a Boc-protected amine; a
// phenyl label on a short chain.
inline void addTile(SheetBuilder& s, double x, double y) {
    const double h = std::sqrt(3.0) / 2;
    // Three fused hexagons, pointy tops: 14 atoms.
    int ring[3][6];
    for (int r = 0; r < 3; ++r) {
        const double cx = x + 2 * h * r, cy = y;
        for (int k = 0; k < 6; ++k) {
            const double ang = std::acos(-1.0) / 2 + k * std::acos(-1.0) / 3;
            if (r > 0 && (k == 1 || k == 2)) { // shared with the ring on the left
                ring[r][k] = ring[r - 1][k == 1 ? 5 : 4];
                continue;
            }
            ring[r][k] = s.atom("C", cx + std::cos(ang), cy + std::sin(ang));
        }
    }
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 6; ++k) {
            if (r > 0 && k == 1) continue; // the shared edge is the left ring's
            const int order = (k % 2 == 0) == (r % 2 == 0) ? 2 : 1;
            s.bond(ring[r][k], ring[r][(k + 1) % 6], order);
        }
    // A chain from the first ring's top to an ammonium: C-C-O-C-C-N+(C)(C)C.
    int prev = ring[0][0];
    double px = x, py = y + 1;
    const char* chain[] = {"C", "C", "O", "C", "C"};
    for (int i = 0; i < 5; ++i) {
        px += h;
        py += i % 2 == 0 ? 0.5 : -0.5;
        int a = s.atom(chain[i], px, py);
        s.bond(prev, a);
        prev = a;
    }
    const int n = s.atom("N", px + h, py + 0.5, 1);
    s.bond(prev, n);
    s.bond(n, s.atom("C", px + h, py + 1.5));
    s.bond(n, s.atom("C", px + 2 * h, py));
    s.bond(n, s.atom("C", px + 2 * h, py + 1));
    // Labels and a halogen on the fused rings.
    s.bond(ring[2][5], s.atom("OMe", x + 5 * h + 0.9, y + 0.5));
    s.bond(ring[1][3], s.atom("Cl", x + 2 * h, y - 2));
    // A cyclohexane below, with a carboxylate.
    int six[6];
    const double sx = x, sy = y - 4;
    for (int k = 0; k < 6; ++k) {
        const double ang = k * std::acos(-1.0) / 3;
        six[k] = s.atom("C", sx + std::cos(ang), sy + std::sin(ang));
    }
    for (int k = 0; k < 6; ++k)
        s.bond(six[k], six[(k + 1) % 6]);
    s.bond(ring[0][3], six[2]);
    const int carb = s.atom("C", sx + 2, sy);
    s.bond(six[0], carb);
    s.bond(carb, s.atom("O", sx + 2.5, sy + h), 2);
    s.bond(carb, s.atom("O", sx + 2.5, sy - h, -1));
    // A five-ring with an oxygen and a double bond, its nitrogen protected by a Boc label.
    int five[5];
    const double fx = x + 5, fy = y - 4;
    for (int k = 0; k < 5; ++k) {
        const double ang = std::acos(-1.0) / 2 + k * 2 * std::acos(-1.0) / 5;
        five[k] = s.atom(k == 2 ? "O" : "C", fx + 0.85 * std::cos(ang), fy + 0.85 * std::sin(ang));
    }
    for (int k = 0; k < 5; ++k)
        s.bond(five[k], five[(k + 1) % 5], k == 3 ? 2 : 1);
    const int nh = s.atom("N", fx, fy + 1.85);
    s.bond(five[0], nh);
    s.bond(nh, s.atom("Boc", fx + h, fy + 2.35));
    // A phenyl label on a two-carbon chain.
    const int c1 = s.atom("C", fx + 1.8, fy - 0.3);
    s.bond(five[4], c1);
    const int c2 = s.atom("C", fx + 1.8 + h, fy + 0.2);
    s.bond(c1, c2);
    s.bond(c2, s.atom("Ph", fx + 1.8 + 2 * h, fy - 0.3));
}

inline constexpr int kTileAtoms = 40;
inline constexpr double kTileWidth = 10;
inline constexpr double kTileHeight = 8;

// A chain of `residues` amino acids starting at (x, y): rows of `perRow` residues, each row
// running the other way, joined end to end. Side chains repeat alanine, serine, lysine (its
// amine as an ammonium), phenylalanine (CH2 and a Ph label), glycine.
inline void addPeptide(SheetBuilder& s, int residues, double x, double y, int perRow) {
    const double h = std::sqrt(3.0) / 2;
    int prev = -1;
    for (int i = 0; i < residues; ++i) {
        const int row = i / perRow, col = i % perRow;
        const bool back = row % 2 == 1;
        const double ry = y - row * 7.0;
        int back3[3];
        for (int k = 0; k < 3; ++k) {
            const int pos = col * 3 + k;
            const double ax = back ? x + (perRow * 3 - 1 - pos) * h : x + pos * h;
            const double ay = ry + (pos % 2 == 0 ? 0 : 0.5);
            back3[k] = s.atom(k == 0 ? "N" : "C", ax, ay);
        }
        if (prev >= 0) s.bond(prev, back3[0]);
        s.bond(back3[0], back3[1]);
        s.bond(back3[1], back3[2]);
        prev = back3[2];
        // The carbonyl on C and the side chain on C-alpha point away from the backbone.
        const double cx = back ? x + (perRow * 3 - 1 - (col * 3 + 2)) * h : x + (col * 3 + 2) * h;
        const double cy = ry + ((col * 3 + 2) % 2 == 0 ? 0 : 0.5);
        const double caX = back ? x + (perRow * 3 - 1 - (col * 3 + 1)) * h : x + (col * 3 + 1) * h;
        const double caY = ry + ((col * 3 + 1) % 2 == 0 ? 0 : 0.5);
        const double oUp = (col * 3 + 2) % 2 == 0 ? -1 : 1;
        const double sUp = (col * 3 + 1) % 2 == 0 ? -1 : 1;
        s.bond(back3[2], s.atom("O", cx, cy + oUp), 2);
        switch (i % 5) {
        case 0: // alanine
            s.bond(back3[1], s.atom("C", caX, caY + sUp));
            break;
        case 1: { // serine
            const int cb = s.atom("C", caX, caY + sUp);
            s.bond(back3[1], cb);
            s.bond(cb, s.atom("O", caX + h, caY + 1.5 * sUp));
            break;
        }
        case 2: { // lysine, shortened to its ammonium
            const int cb = s.atom("C", caX, caY + sUp);
            s.bond(back3[1], cb);
            const int cg = s.atom("C", caX + h, caY + 1.5 * sUp);
            s.bond(cb, cg);
            s.bond(cg, s.atom("N", caX + h, caY + 2.5 * sUp, 1));
            break;
        }
        case 3: { // phenylalanine
            const int cb = s.atom("C", caX, caY + sUp);
            s.bond(back3[1], cb);
            s.bond(cb, s.atom("Ph", caX - h, caY + 1.5 * sUp));
            break;
        }
        default: // glycine
            break;
        }
    }
}

inline constexpr int kPeptideResidues = 3500;

// A sheet of about `atoms` atoms (never fewer): tiles in rows of `cols`, and for 20,000 atoms
// or more the peptide chain below them.
inline Mol bigSheet(int atoms) {
    SheetBuilder s;
    const bool peptide = atoms >= 20000;
    const int perRow = 100;
    if (peptide) addPeptide(s, kPeptideResidues, 0, 0, perRow);
    const double top = peptide ? 8 : 0;
    const int tiles = (atoms - static_cast<int>(s.size()) + kTileAtoms - 1) / kTileAtoms;
    const int cols = std::max(1, static_cast<int>(std::ceil(std::sqrt(tiles * 1.6))));
    for (int t = 0; t < tiles; ++t)
        addTile(s, (t % cols) * kTileWidth, top + (t / cols) * kTileHeight);
    return s.take();
}

} // namespace bondscape::sheets
