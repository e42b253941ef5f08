#!/usr/bin/env bash
# Batch throughput against a peer toolkit: formula, mass and SMILES for every record of one
# SDF file, by `bondscape-cli info` (one job) and by RDKit from Python, timed in one run.
#
#   bench/compare.sh [FILE.sdf]
#
# Without a file, bench/make_sdf.py writes 10,000 generated records into the bench build
# folder. The Release build of bondscape-cli is made when missing. RDKit is only the yardstick
# here: Debian's python3-rdkit is installed when missing and nothing else uses it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BENCH_BUILD_DIR:-$root/build/bench}"
cli="$build/bin/bondscape-cli"
# The system interpreter: Debian's toolkit package installs for it, not for any other Python.
py=/usr/bin/python3

if [ ! -x "$cli" ]; then
    [ -f "$build/build.ninja" ] || cmake -S "$root" -B "$build" -G Ninja \
        -DCMAKE_BUILD_TYPE=Release -DBONDSCAPE_BENCH=ON -DBONDSCAPE_TESTS=OFF
    cmake --build "$build" --target bondscape-cli -j 2
fi

if ! "$py" -c 'import rdkit' 2>/dev/null; then
    echo "Installing python3-rdkit (the comparison's peer toolkit)"
    sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    export DEBIAN_FRONTEND=noninteractive
    "${sudo[@]}" apt-get update -qq
    "${sudo[@]}" apt-get install -y -qq --no-install-recommends python3-rdkit >/dev/null
fi

sdf="${1:-}"
if [ -z "$sdf" ]; then
    sdf="$build/compare.sdf"
    [ -f "$sdf" ] || "$py" "$root/bench/make_sdf.py" "$sdf" 10000 1
fi
[ -f "$sdf" ] || { echo "No such file: $sdf" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

cat >"$work/peer.py" <<'EOF'
import sys
from rdkit import Chem, RDLogger
from rdkit.Chem import Descriptors, rdMolDescriptors
RDLogger.DisableLog("rdApp.*")
out = sys.stdout
for mol in Chem.ForwardSDMolSupplier(sys.argv[1]):
    if mol is None:
        out.write('{"error": "unreadable"}\n')
        continue
    out.write("%s\t%.3f\t%s\n" % (rdMolDescriptors.CalcMolFormula(mol), Descriptors.MolWt(mol),
                                 Chem.MolToSmiles(mol)))
EOF

# Runs a command with its output in a file and prints "wall cpu" seconds: CPU time (user +
# system of the command alone) is the steadier figure on a shared machine.
cat >"$work/timed.py" <<'EOF'
import os, resource, subprocess, sys, time
out = open(sys.argv[1], "wb")
t0 = time.perf_counter()
rc = subprocess.call(sys.argv[2:], stdout=out, env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
wall = time.perf_counter() - t0
ru = resource.getrusage(resource.RUSAGE_CHILDREN)
if rc != 0:
    sys.exit("%s failed with status %d" % (sys.argv[2], rc))
print("%.3f %.3f %d" % (wall, ru.ru_utime + ru.ru_stime, ru.ru_maxrss // 1024))
EOF

records=$(grep -c '^\$\$\$\$' "$sdf" || true)
read -r ours_wall ours_cpu ours_mb < <("$py" "$work/timed.py" "$work/ours.txt" "$cli" info "$sdf")
read -r peer_wall peer_cpu peer_mb < <("$py" "$work/timed.py" "$work/peer.txt" "$py" "$work/peer.py" "$sdf")
ours_lines=$(wc -l <"$work/ours.txt")
peer_lines=$(wc -l <"$work/peer.txt")
ours_errors=$(grep -c '^{"error"' "$work/ours.txt" || true)
peer_errors=$(grep -c '^{"error"' "$work/peer.txt" || true)

printf 'records            %d (%s)\n' "$records" "$sdf"
printf 'bondscape-cli info %8.2f s wall %8.2f s CPU %6d MB  %d lines, %d errors\n' \
    "$ours_wall" "$ours_cpu" "$ours_mb" "$ours_lines" "$ours_errors"
printf 'RDKit (Python)     %8.2f s wall %8.2f s CPU %6d MB  %d lines, %d errors\n' \
    "$peer_wall" "$peer_cpu" "$peer_mb" "$peer_lines" "$peer_errors"
"$py" -c 'import sys; o, p = map(float, sys.argv[1:]); print("ratio (ours / RDKit, CPU) %.2f" % (o / p if p else float("nan")))' \
    "$ours_cpu" "$peer_cpu"
