/*
 * Builds the demonstration molecule from two fixed tables: element symbols with 2D positions, and
 * bonds as atom-index pairs with their order.
 */
#include "engine/model/caffeine.h"

namespace bondscape {

Mol caffeineMol() {
    struct A {
        const char* el;
        double x, y;
    };
    static const A atoms[] = {
        {"N", -1.73, 0.50},  {"C", -1.73, -0.50}, {"N", -0.87, -1.00}, {"C", 0.00, -0.50},
        {"C", 0.00, 0.50},   {"C", -0.87, 1.00},  {"N", 0.95, 0.81},   {"C", 1.62, 0.00},
        {"N", 0.95, -0.81},  {"O", -2.60, -1.00}, {"O", -0.87, 2.00},  {"C", -2.60, 1.00},
        {"C", -0.87, -2.00}, {"C", 1.70, 1.62},
    };
    // Each row is {first atom, second atom, bond order}; {1, 9, 2} joins the second carbon to the
    // first oxygen with a double bond.
    static const int bonds[][3] = {{0, 1, 1}, {1, 9, 2}, {1, 2, 1},  {2, 3, 1},  {3, 4, 2},
                                   {4, 5, 1}, {5, 0, 1}, {5, 10, 2}, {4, 6, 1},  {6, 7, 1},
                                   {7, 8, 2}, {8, 3, 1}, {0, 11, 1}, {2, 12, 1}, {6, 13, 1}};
    Mol mol;
    int id = 0;
    for (const auto& a : atoms) {
        Atom atom;
        // Ids count up from 0 in table order, so each atom's id equals its row and the bond
        // table's indices serve directly as atom ids.
        atom.id = id++;
        atom.el = a.el;
        atom.x = a.x;
        atom.y = a.y;
        mol.atoms.push_back(atom);
    }
    for (const auto& b : bonds) {
        Bond bond;
        bond.a = b[0];
        bond.b = b[1];
        bond.order = b[2];
        mol.bonds.push_back(bond);
    }
    return mol;
}

} // namespace bondscape
