#!/usr/bin/env bash
# The platform's own tests (engine, decoders, tasks) under a sanitizer without
# building the whole program: the platform library of a sanitized build folder
# plus tests/platform, compiled with that folder's own commands (through ccache,
# so a later full build of that folder reuses them), linked and run.
# Usage: scripts/sanitizers/platform-tests.sh thread|address [gtest filter]
#   thread:  build-tsan/ (configured with -DQUILMAR_SANITIZE=thread)
#   address: build-asan/ (as scripts/test.sh --sanitize configures it)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
kind="${1:?thread or address}"
filter="${2:-*}"
case "$kind" in
  thread) b="$root/build-tsan"; sanitize=thread ;;
  address) b="$root/build-asan"; sanitize=address,undefined ;;
  *) echo "thread or address" >&2; exit 2 ;;
esac
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1 CCACHE_DIR="${CCACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/ccache}"
[[ -f "$b/build.ninja" ]] || cmake -S "$root" -B "$b" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILMAR_SANITIZE="$sanitize"
ninja -C "$b" -j2 quilmar_platform
out="$b/platform-tests"
mkdir -p "$out"
cat >"$out/main.cpp" <<'CPP'
#include "platform/system/SecretStore.h"
#include "platform/tasks/WorkExecutor.h"
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
// As tests/test_main.cpp, without what the app libraries register.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
    qputenv("XDG_CACHE_HOME", (home.path() + "/cache").toUtf8());
    QDir().mkpath(home.path() + "/home");
    qputenv("HOME", (home.path() + "/home").toUtf8());
    QApplication app(argc, argv);
    InlineWorkExecutor inlineWork;
    MemorySecretStore secrets;
    SecretStore::setStandard(&secrets);
    WorkExecutor::setStandard(&inlineWork);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
CPP
# One compile command per test source, from the folder's own database.
python3 - "$b" "$out" "$root" >"$out/commands.txt" <<'PY'
import json, shlex, sys
b, out, root = sys.argv[1:4]
entries = json.load(open(b + '/compile_commands.json'))
def line(entry, src, obj):
    args = shlex.split(entry['command'])
    args[args.index('-o') + 1] = obj
    if '-MD' in args:
        i = args.index('-MD'); del args[i:i + 5]  # -MD -MT <obj> -MF <dep>
    args[args.index('-c') + 1] = src
    return obj + '\t' + 'cd ' + shlex.quote(entry['directory']) + ' && ccache ' + ' '.join(shlex.quote(a) for a in args)
template = next(e for e in entries if e['file'].endswith('/tests/test_main.cpp'))
print(line(template, out + '/main.cpp', out + '/main.o'))
import glob
for src in sorted(glob.glob(root + '/tests/platform/**/*.cpp', recursive=True)) + [root + '/tests/TestPaths.cpp']:
    if 'SubjectMasksTest' in src: continue  # needs the editor's vision code
    entry = next((e for e in entries if e['file'] == src), template)
    print(line(entry, src, out + '/' + src[len(root) + 1:].replace('/', '_') + '.o'))
PY
while IFS=$'\t' read -r obj cmd; do
  src=$(sed -E 's/.* -c ([^ ]+).*/\1/' <<<"$cmd")
  if [[ ! -f "$obj" || "$src" -nt "$obj" ]]; then bash -c "$cmd" & fi
  while (($(jobs -rp | wc -l) >= 2)); do wait -n || true; done
done <"$out/commands.txt"
wait
objects=$(cut -f1 "$out/commands.txt")
for o in $objects; do [[ -f "$o" ]] || { echo "not compiled: $o" >&2; exit 1; }; done
libs=$(grep -A6 '^build tests/quilmar_tests:' "$b/build.ninja" | grep -m1 'LINK_LIBRARIES' | sed 's/^ *LINK_LIBRARIES = //')
flags=$(grep -A6 '^build tests/quilmar_tests:' "$b/build.ninja" | grep -m1 'LINK_FLAGS' | sed 's/^ *LINK_FLAGS = //')
keep=()
for l in $libs; do
  case "$l" in libquilmar_platform.a) keep+=("$b/$l") ;; libquilmar_*) ;; *) keep+=("$l") ;; esac
done
(cd "$b" && c++ $flags $objects -o "$out/platform_tests" "${keep[@]}")

export QT_QPA_PLATFORM=offscreen
sup="$root/scripts/sanitizers"
if [[ "$kind" == thread ]]; then
  export TSAN_OPTIONS="halt_on_error=1:suppressions=$sup/threads.supp"
  # Tests that start other programs fork a threaded process, which the
  # sanitizer does not follow: they run on their own, with the fork allowed.
  forking="FileOps*:Folders*:MetadataWriting*"
  # Text recognition runs inside Tesseract, OpenMP and Qt's pool, none of
  # them instrumented: nothing of ours to judge there.
  opaque="TextRecognizer*"
  "$out/platform_tests" --gtest_filter="$filter:-$forking:$opaque"
  TSAN_OPTIONS="$TSAN_OPTIONS:die_after_fork=0" "$out/platform_tests" --gtest_filter="$forking"
else
  export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1"
  export LSAN_OPTIONS="suppressions=$sup/leaks.supp:print_suppressions=0"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
  "$out/platform_tests" --gtest_filter="$filter"
fi
