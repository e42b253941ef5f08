// Atom lookups by id stay right whatever code does to the atom list directly.
#include "engine/model/document.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace bondscape {
namespace {

// Reference lookup: the index of the first atom with the id, found by a linear scan, or -1.
// atomIndex must agree with it.
int scan(const Mol& mol, int id) {
    for (std::size_t i = 0; i < mol.atoms.size(); ++i)
        if (mol.atoms[i].id == id) return static_cast<int>(i);
    return -1;
}

Atom atomWithId(int id) {
    Atom a;
    a.id = id;
    return a;
}

// Random edits of every kind the program makes (appends, erasures, reorders, renumbering,
// copies), each followed by lookups of present and absent ids checked against a plain scan.
TEST(AtomIdIndex, AgreesWithAScanThroughDirectEdits) {
    // The starting ids include a negative and a large offset, so the index cannot rely on ids near
    // zero. The fixed seed 7 makes any failure repeat.
    for (int firstId : {0, 1, -40, 1000000}) {
        std::mt19937 rng(7);
        Mol mol;
        for (int i = 0; i < 60; ++i)
            mol.atoms.push_back(atomWithId(firstId + i));
        int nextId = firstId + 60;
        for (int step = 0; step < 400; ++step) {
            switch (rng() % 6) {
            case 0:
                mol.atoms.push_back(atomWithId(nextId++));
                break;
            case 1:
                if (!mol.atoms.empty())
                    mol.atoms.erase(mol.atoms.begin() +
                                    static_cast<long>(rng() % mol.atoms.size()));
                break;
            case 2:
                std::shuffle(mol.atoms.begin(), mol.atoms.end(), rng);
                break;
            case 3:
                // Renumbering an atom directly, without any Mol call, must still be seen by the
                // next lookup.
                if (!mol.atoms.empty()) mol.atoms[rng() % mol.atoms.size()].id = nextId++;
                break;
            // Copy-assigning the molecule must leave the lookup correct on the assigned copy.
            case 4: {
                const Mol copy = mol;
                mol = copy;
                break;
            }
            default:
                mol.atoms.insert(mol.atoms.begin(), atomWithId(nextId++));
                break;
            }
            for (int k = 0; k < 8; ++k) {
                // Query ids run from 5 below the first id to 4 past the last one issued, so absent
                // ids are probed as well as present ones.
                const int id = firstId - 5 + static_cast<int>(rng() % (nextId - firstId + 10));
                ASSERT_EQ(mol.atomIndex(id), scan(mol, id))
                    << "first id " << firstId << ", step " << step << ", id " << id;
            }
        }
    }
}

// The ids spread over most of the int range. Id 6 is absent and gives -1, and atom() returns a
// pointer to the matching atom.
TEST(AtomIdIndex, FindsAtomsWhoseIdsAreFarApart) {
    Mol mol;
    for (int id : {5, 2000000000, -2000000000, 77})
        mol.atoms.push_back(atomWithId(id));
    EXPECT_EQ(mol.atomIndex(2000000000), 1);
    EXPECT_EQ(mol.atomIndex(-2000000000), 2);
    EXPECT_EQ(mol.atomIndex(77), 3);
    EXPECT_EQ(mol.atomIndex(6), -1);
    ASSERT_NE(mol.atom(5), nullptr);
    EXPECT_EQ(mol.atom(5)->id, 5);
}

} // namespace
} // namespace bondscape
