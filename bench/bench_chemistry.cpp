// The chemistry summary is rebuilt on every state emission: it must stay linear in atoms plus
// bonds, whether the sheet is one long molecule or thousands of small ones.
#include "engine/summary/chem_summary.h"
#include "engine/molfile/molfile_writer.h"

#include <benchmark/benchmark.h>
#include <string>
#include <utility>

namespace {

using namespace bondscape;

int addAtom(Mol& mol, std::string el, double x, double y) {
    Atom a;
    a.id = static_cast<int>(mol.atoms.size());
    a.el = std::move(el);
    a.x = x;
    a.y = y;
    mol.atoms.push_back(a);
    return a.id;
}

void addBond(Mol& mol, int a, int b, int order = 1) {
    Bond bond;
    bond.a = a;
    bond.b = b;
    bond.order = order;
    mol.bonds.push_back(bond);
}

// n separate toluene-like molecules (a benzene ring with a methyl), 7 atoms each.
Mol manyMolecules(int n) {
    Mol mol;
    for (int k = 0; k < n; ++k) {
        double ox = (k % 50) * 4.0, oy = (k / 50) * 4.0;
        int first = static_cast<int>(mol.atoms.size());
        static const double pts[6][2] = {{0, 0}, {0.866, 0.5},  {0.866, 1.5},
                                         {0, 2}, {-0.866, 1.5}, {-0.866, 0.5}};
        for (const auto& p : pts)
            addAtom(mol, "C", ox + p[0], oy + p[1]);
        for (int i = 0; i < 6; ++i)
            addBond(mol, first + i, first + (i + 1) % 6, i % 2 ? 1 : 2);
        addBond(mol, first, addAtom(mol, "C", ox, oy - 1));
    }
    return mol;
}

// One chain of n atoms with a phenyl label every tenth atom.
Mol longChain(int n) {
    Mol mol;
    int prev = -1;
    for (int i = 0; i < n; ++i) {
        int a = addAtom(mol, i % 7 == 3 ? "O" : "C", i * 0.866, (i % 2) * 0.5);
        if (prev >= 0) addBond(mol, prev, a);
        if (i % 10 == 5) addBond(mol, a, addAtom(mol, "Ph", i * 0.866, -1));
        prev = a;
    }
    return mol;
}

void summarise(benchmark::State& state, const Mol& mol) {
    Selection sel;
    const Json names = Json::object();
    const FragmentRegistry frags;
    for (auto _ : state) {
        ChemistrySummary chem = buildChemistry(ChemistryInputs{mol, sel, names, frags, 1.0});
        benchmark::DoNotOptimize(chem);
    }
    state.SetComplexityN(static_cast<int64_t>(mol.atoms.size() + mol.bonds.size()));
}

void BM_SummaryManyMolecules(benchmark::State& state) {
    summarise(state, manyMolecules(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_SummaryManyMolecules)->RangeMultiplier(4)->Range(64, 4096)->Complexity();

void BM_SummaryLongChain(benchmark::State& state) {
    summarise(state, longChain(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_SummaryLongChain)->RangeMultiplier(4)->Range(256, 16384)->Complexity();

void BM_MolfileWriter(benchmark::State& state) {
    Mol mol = manyMolecules(140); // 980 atoms
    const FragmentRegistry frags;
    for (auto _ : state)
        benchmark::DoNotOptimize(writeMolfile(mol, frags));
}
BENCHMARK(BM_MolfileWriter);

} // namespace

BENCHMARK_MAIN();
