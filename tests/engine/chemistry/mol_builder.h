#pragma once
// Builds small sheets for chemistry tests: atoms get ids 0, 1, … in the order added.
#include "engine/model/document.h"

#include <string>

namespace bondscape::test {

class MolBuilder {
public:
    int atom(const std::string& el, double x = 0, double y = 0, int q = 0) {
        Atom a;
        a.id = static_cast<int>(mol_.atoms.size());
        a.el = el;
        a.x = x;
        a.y = y;
        a.q = q;
        mol_.atoms.push_back(a);
        return a.id;
    }
    MolBuilder& bond(int a, int b, int order = 1) {
        Bond bd;
        bd.a = a;
        bd.b = b;
        bd.order = order;
        mol_.bonds.push_back(bd);
        return *this;
    }
    // Two atoms, in this order, joined by one bond; returns the first id. (Arguments of one
    // call are evaluated in no fixed order, so never build two atoms inside one call.)
    int pair(const std::string& first, const std::string& second, int order = 1) {
        int a = atom(first);
        int b = atom(second, 1, 0);
        bond(a, b, order);
        return a;
    }
    // A chain of atoms of one element joined by single bonds; returns the first id.
    int chain(const std::string& el, int n) {
        int first = -1, prev = -1;
        for (int i = 0; i < n; ++i) {
            int id = atom(el, i * 0.866, (i % 2) * 0.5);
            if (prev >= 0)
                bond(prev, id);
            else
                first = id;
            prev = id;
        }
        return first;
    }
    // A Kekulé benzene ring with its first atom at (x, y); returns the first id.
    int benzene(double x = 0, double y = 0) {
        static const double pts[6][2] = {{0, 0}, {0.866, 0.5},  {0.866, 1.5},
                                         {0, 2}, {-0.866, 1.5}, {-0.866, 0.5}};
        int first = static_cast<int>(mol_.atoms.size());
        for (const auto& p : pts)
            atom("C", x + p[0], y + p[1]);
        for (int i = 0; i < 6; ++i)
            bond(first + i, first + (i + 1) % 6, i % 2 == 0 ? 2 : 1);
        return first;
    }
    Atom& at(int id) { return mol_.atoms[static_cast<std::size_t>(id)]; }
    Mol& mol() { return mol_; }

private:
    Mol mol_;
};

} // namespace bondscape::test
