#!/usr/bin/env python3
"""Writes an SDF file of varied, chemically sound molecules for batch benchmarks.

Usage: make_sdf.py OUT.sdf [COUNT] [SEED]

Molecules grow on a honeycomb lattice, so every record has real 2D coordinates at bond
length 1.5 and its rings are hexagons (fused where the growth closes several). Carbon
skeletons carry nitrogen, oxygen and sulfur in chains and rings, halogens on the ends,
Kekule double bonds, carbonyls, nitro-like and ammonium charges. Deterministic for a seed.
"""
import math
import random
import sys

BOND = 1.5
MAX_VALENCE = {"C": 4, "N": 3, "O": 2, "S": 2, "F": 1, "Cl": 1, "Br": 1, "I": 1}


# Honeycomb vertices (i, j, up): an up vertex sits at i*(sqrt3, 0) + j*(sqrt3/2, 1.5) with
# bonds straight up and down-left/down-right; its down partner sits one bond above it.
def neighbours(cell):
    i, j, up = cell
    if up:
        return [(i, j, False), (i + 1, j - 1, False), (i, j - 1, False)]
    return [(i, j, True), (i - 1, j + 1, True), (i, j + 1, True)]


def position(cell):
    i, j, up = cell
    x = (i + j * 0.5) * math.sqrt(3)
    y = j * 1.5 + (0.0 if up else 1.0)
    return x * BOND, y * BOND


def grow(rng, size):
    """A connected skeleton on the lattice: cells, and bonds as index pairs."""
    cells = [(0, 0, True)]
    index = {cells[0]: 0}
    bonds = set()
    while len(cells) < size:
        # Prefer growing from recent atoms (chains) but sometimes branch from anywhere.
        src = len(cells) - 1 if rng.random() < 0.6 else rng.randrange(len(cells))
        free = [n for n in neighbours(cells[src]) if n not in index]
        if not free:
            src = rng.randrange(len(cells))
            free = [n for n in neighbours(cells[src]) if n not in index]
            if not free:
                continue
        n = rng.choice(free)
        index[n] = len(cells)
        cells.append(n)
        bonds.add((src, index[n]))
        # Close rings: bond to other lattice neighbours already present, often.
        for m in neighbours(n):
            k = index.get(m)
            if k is not None and k != src and rng.random() < 0.55:
                bonds.add((min(k, index[n]), max(k, index[n])))
    return cells, sorted(tuple(sorted(b)) for b in bonds)


def molecule(rng):
    size = rng.randint(6, 40)
    cells, bonds = grow(rng, size)
    n = len(cells)
    adj = [[] for _ in range(n)]
    for a, b in bonds:
        adj[a].append(b)
        adj[b].append(a)
    els = ["C"] * n
    charges = [0] * n
    in_ring = [False] * n
    # An atom is in a ring when removing one of its bonds keeps its ends connected; cheap
    # enough for these sizes.
    for a, b in bonds:
        seen, stack = {a}, [a]
        while stack:
            x = stack.pop()
            for y in adj[x]:
                if (min(x, y), max(x, y)) == (a, b) or y in seen:
                    continue
                seen.add(y)
                stack.append(y)
        if b in seen:
            in_ring[a] = in_ring[b] = True
    for i in range(n):
        d = len(adj[i])
        r = rng.random()
        if d == 1:
            if r < 0.12:
                els[i] = rng.choice(["F", "Cl", "Br", "I"])
            elif r < 0.30:
                els[i] = "O"
            elif r < 0.40:
                els[i] = "N"
            elif r < 0.43:
                els[i] = "S"
        elif d == 2:
            if r < 0.10:
                els[i] = "N"
            elif r < 0.16:
                els[i] = "O"
            elif r < 0.19:
                els[i] = "S"
        elif d == 3 and r < 0.08:
            els[i] = "N"
    # No two heteroatoms of O/S bonded together (peroxides are real but rare).
    for a, b in bonds:
        if els[a] in ("O", "S") and els[b] in ("O", "S"):
            els[b] = "C"
    orders = {b: 1 for b in bonds}
    spare = [MAX_VALENCE[els[i]] - len(adj[i]) for i in range(n)]
    # Double bonds: a random greedy matching over atoms with a free valence, rings first so
    # that hexagons come out in a Kekule pattern often.
    doubled = [False] * n
    order_list = list(bonds)
    rng.shuffle(order_list)
    order_list.sort(key=lambda b: not (in_ring[b[0]] and in_ring[b[1]]))
    for a, b in order_list:
        # One double bond per atom: no cumulenes, no double bonds to halogens or sulfur.
        if spare[a] > 0 and spare[b] > 0 and not doubled[a] and not doubled[b] and \
                els[a] in ("C", "N", "O") and els[b] in ("C", "N", "O") and rng.random() < 0.85:
            orders[(a, b)] = 2
            spare[a] -= 1
            spare[b] -= 1
            doubled[a] = doubled[b] = True
    # A few charges: ammonium on a saturated N, alkoxide on a terminal O.
    for i in range(n):
        if els[i] == "N" and spare[i] == 0 and len(adj[i]) == 3 and rng.random() < 0.3:
            charges[i] = 1
        elif els[i] == "O" and len(adj[i]) == 1 and spare[i] == 1 and rng.random() < 0.15:
            charges[i] = -1
    return [(position(c), els[i], charges[i]) for i, c in enumerate(cells)], \
        [(a, b, orders[(a, b)]) for a, b in bonds]


def charge_code(q):
    return {0: 0, 1: 3, 2: 2, 3: 1, -1: 5, -2: 6, -3: 7}[q]


def record(name, atoms, bonds):
    lines = [name, "  bondscape-bench", ""]
    lines.append("%3d%3d  0  0  0  0  0  0  0  0999 V2000" % (len(atoms), len(bonds)))
    for (x, y), el, q in atoms:
        lines.append("%10.4f%10.4f%10.4f %-3s 0%3d  0  0  0  0  0  0  0  0  0  0"
                     % (x, y, 0.0, el, charge_code(q)))
    for a, b, o in bonds:
        lines.append("%3d%3d%3d  0  0  0  0" % (a + 1, b + 1, o))
    charged = [(i + 1, q) for i, (_, _, q) in enumerate(atoms) if q]
    for k in range(0, len(charged), 8):
        chunk = charged[k:k + 8]
        lines.append("M  CHG%3d" % len(chunk) + "".join("%4d%4d" % c for c in chunk))
    lines.append("M  END")
    lines.append("$$$$")
    return "\n".join(lines) + "\n"


def main():
    if len(sys.argv) < 2:
        sys.exit("Usage: make_sdf.py OUT.sdf [COUNT] [SEED]")
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 10000
    seed = int(sys.argv[3]) if len(sys.argv) > 3 else 1
    rng = random.Random(seed)
    with open(sys.argv[1], "w", encoding="ascii") as out:
        for k in range(count):
            atoms, bonds = molecule(rng)
            out.write(record("bench-%d" % (k + 1), atoms, bonds))


if __name__ == "__main__":
    main()
