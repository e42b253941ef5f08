// Kekule assignment of large fused ring systems: the repair re-pairs every carbon of a
// 20 x 20 graphene-like sheet or a 30-ring helicene after one carbon was given two double
// bonds, and answers at once for a sheet that has no pattern at all.
#include "bench/fused_sheets.h"
#include "engine/geometry/kekule.h"

#include <benchmark/benchmark.h>

#include <stdexcept>

namespace {

using namespace bondscape;

// The sheet with one interior carbon carrying two double bonds.
Mol broken(Mol mol) {
    std::vector<int> degree(mol.atoms.size(), 0);
    for (const auto& b : mol.bonds) {
        ++degree[static_cast<std::size_t>(b.a)];
        ++degree[static_cast<std::size_t>(b.b)];
    }
    std::size_t pick = mol.atoms.size() / 2;
    while (degree[pick] != 3)
        ++pick;
    int set = 0;
    for (auto& b : mol.bonds)
        if (b.touches(mol.atoms[pick].id) && set < 2) {
            b.order = 2;
            ++set;
        }
    return mol;
}

void checkEveryCarbonHasOneDouble(const Mol& mol) {
    std::vector<int> doubles(mol.atoms.size(), 0);
    for (const auto& b : mol.bonds)
        if (b.order == 2) {
            ++doubles[static_cast<std::size_t>(b.a)];
            ++doubles[static_cast<std::size_t>(b.b)];
        }
    for (int d : doubles)
        if (d != 1) throw std::runtime_error("a carbon without exactly one double bond");
}

void repairBench(benchmark::State& state, const Mol& sheet) {
    const Mol start = broken(sheet);
    for (auto _ : state) {
        state.PauseTiming();
        Mol mol = start;
        state.ResumeTiming();
        bool changed = repairKekule(mol);
        benchmark::DoNotOptimize(changed);
        state.PauseTiming();
        checkEveryCarbonHasOneDouble(mol);
        state.ResumeTiming();
    }
    state.counters["atoms"] = static_cast<double>(sheet.atoms.size());
}

void BM_RepairGrapheneSheet20x20(benchmark::State& state) {
    repairBench(state, sheets::hexagonSheet(20, 20));
}
BENCHMARK(BM_RepairGrapheneSheet20x20)->Unit(benchmark::kMillisecond);

void BM_RepairHelicene30(benchmark::State& state) {
    repairBench(state, sheets::helicene(30));
}
BENCHMARK(BM_RepairHelicene30)->Unit(benchmark::kMillisecond);

// One carbon too many: no pattern exists, and the answer must not take exponential time.
void BM_RepairSheetWithoutPattern(benchmark::State& state) {
    Mol start = broken(sheets::hexagonSheet(20, 20));
    // Bridge two rim carbons (two bonds each, so both stay able to take a double bond).
    std::vector<int> degree(start.atoms.size(), 0);
    for (const auto& b : start.bonds) {
        ++degree[static_cast<std::size_t>(b.a)];
        ++degree[static_cast<std::size_t>(b.b)];
    }
    Bond rim;
    for (const auto& b : start.bonds)
        if (degree[static_cast<std::size_t>(b.a)] == 2 &&
            degree[static_cast<std::size_t>(b.b)] == 2) {
            rim = b;
            break;
        }
    Atom extra;
    extra.id = static_cast<int>(start.atoms.size());
    start.atoms.push_back(extra);
    for (int end : {rim.a, rim.b}) {
        Bond b;
        b.a = end;
        b.b = extra.id;
        start.bonds.push_back(b);
    }
    {
        Mol probe = start;
        if (repairKekule(probe)) throw std::runtime_error("the odd sheet found a pattern");
    }
    for (auto _ : state) {
        state.PauseTiming();
        Mol mol = start;
        state.ResumeTiming();
        benchmark::DoNotOptimize(repairKekule(mol));
    }
}
BENCHMARK(BM_RepairSheetWithoutPattern)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
