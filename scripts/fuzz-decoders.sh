#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer + AddressSanitizer +
# UndefinedBehaviorSanitizer) and runs each decoder and reader for a fixed
# number of runs. Not part of CI; needs clang (scripts/deps.sh --bench) and
# ffmpeg (movie seeds).
# Usage: [QUILMAR_FUZZ_WORKERS=n] scripts/fuzz-decoders.sh [runs per target] [targets...]
#   decoders: jpeg png tiff webp heic gif bmp raw metadata scan pngbytes storedzip
#   readers:  tiled reduced rawpreview thumbnail pdf pdfraster movie html reply project sticker
#   (tiled = how the editor opens a photo: the strip decode into tiles, their levels read;
#   thumbnail = the viewer's and Grab Photos' thumbnails; pdfraster = the formats module's
#   PDF page rasterizer)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
runs="${1:-20000}"
shift || true
targets=("$@")
decoders=(jpeg png tiff webp heic gif bmp raw metadata scan pngbytes storedzip)
readers=(tiled reduced rawpreview thumbnail pdf pdfraster movie html reply project sticker)
if ((${#targets[@]} == 0)); then targets=("${decoders[@]}" "${readers[@]}"); fi
out="${QUILMAR_FUZZ_DIR:-$root/build-fuzz}"
jobs="${QUILMAR_FUZZ_JOBS:-2}"
mkdir -p "$out/obj"

libs="Qt6Concurrent Qt6Gui Qt6Core libjpeg libzip imagequant libpng libtiff-4 libwebp libwebpmux libwebpdemux libheif libraw exiv2 lcms2"
reader_libs="$libs Qt6Widgets poppler-qt6 libavformat libavcodec libswscale libavutil"
flags=(-std=c++20 -O1 -g -fPIC -fno-omit-frame-pointer -I"$root/src" -isystem /usr/include/opencv4 -fopenmp
  $(pkg-config --cflags $reader_libs))
codec_sources=("$root"/src/platform/codecs/*.cpp "$root"/src/platform/system/SafeFileRead.cpp "$root"/src/platform/system/ErrnoText.cpp
  "$root"/tests/platform/codecs/ReaderFuzzBodies.cpp)
reader_sources=("$root"/src/platform/codecs/tiles/*.cpp "$root"/src/platform/imaging/*.cpp
  "$root"/src/platform/imaging/detail/*.cpp "$root"/src/platform/pdf/*.cpp "$root"/src/platform/media/*.cpp
  "$root"/src/app/grabber/model/*.cpp "$root"/src/app/generation/ops/GenerationReply.cpp
  "$root"/src/app/editor/project/ProjectRecords.cpp "$root"/src/app/core/JsonFields.cpp
  "$root"/src/app/editor/text/TextLayerCoding.cpp "$root"/src/app/editor/figures/FigureStrokeModel.cpp
  "$root"/src/app/editor/brush/BlendModeSupport.cpp "$root"/src/app/editor/adjustments/FavoriteSnapshot.cpp
  "$root"/src/app/editor/brush/PaintToolModels.cpp "$root"/src/app/core/OutsideText.cpp "$root"/src/app/core/PictureGate.cpp
  "$root"/src/app/core/MemoryBudget.cpp "$root"/src/app/core/AppSettings.cpp
  "$root"/src/platform/system/Folders.cpp "$root"/src/app/formats/ops/PictureWriters+PdfPage.cpp
  "$root"/src/app/formats/ops/FormatHubError.cpp "$root"/src/platform/tasks/JobProgress.cpp "$root"/src/platform/system/UserDefaults.cpp "$root"/src/platform/system/FileOps.cpp "$root"/src/platform/system/JsonRawMembers.cpp)

echo "fuzz: building in $out"
# One object per source, `jobs` at a time; rebuilt when the source or any
# header of the tree changed.
headers_stamp=$(cat $(find "$root/src" -name '*.h' | sort) | sha1sum | cut -c1-12)
objects=()
for src in "${codec_sources[@]}" "${reader_sources[@]}"; do
  obj="$out/obj/$(echo "${src#"$root"/}" | tr '/' '_').$headers_stamp.o"
  objects+=("$obj")
  if [[ ! -f "$obj" || "$src" -nt "$obj" ]]; then
    clang++ "${flags[@]}" -fsanitize=fuzzer-no-link,address,undefined -c "$src" -o "$obj" &
    while (($(jobs -rp | wc -l) >= jobs)); do wait -n || true; done
  fi
done
wait
for obj in "${objects[@]}"; do [[ -f "$obj" ]] || { echo "fuzz: compile failed for $obj" >&2; exit 1; }; done
codec_objs=("${objects[@]:0:${#codec_sources[@]}}")
reader_objs=("${objects[@]:${#codec_sources[@]}}")

clang++ "${flags[@]}" -fsanitize=fuzzer,address,undefined "$root/bench/fuzz/decoder_fuzz.cpp" "${codec_objs[@]}" \
  -o "$out/decoder_fuzz" $(pkg-config --libs $libs) -lgif -lz
clang++ "${flags[@]}" -fsanitize=fuzzer,address,undefined "$root/bench/fuzz/reader_fuzz.cpp" "${codec_objs[@]}" \
  "${reader_objs[@]}" -o "$out/reader_fuzz" $(pkg-config --libs $reader_libs) -lgif -lz -lopencv_imgproc -lopencv_core
clang++ "${flags[@]}" -fsanitize=fuzzer-no-link,address,undefined "$root/bench/fuzz/make_seeds.cpp" \
  "$root/tests/platform/codecs/CodecFixtures.cpp" "$root/tests/platform/codecs/BaselineJpegs.cpp" "${codec_objs[@]}" -o "$out/make_seeds" $(pkg-config --libs $libs) -lgif -lz -lz

# x265 keeps a few bytes of its own for the process lifetime; not ours to report.
ASAN_OPTIONS=detect_leaks=0 QT_QPA_PLATFORM=offscreen "$out/make_seeds" "$out/seeds"
"$root/bench/fuzz/reader_seeds.sh" "$out/seeds"

export ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# QUILMAR_FUZZ_WORKERS: processes per target (libFuzzer's -jobs), sharing the
# corpus; the runs are split between them.
workers="${QUILMAR_FUZZ_WORKERS:-1}"
printf '%-10s %10s %10s %8s %8s %s\n' target runs exec/s cov seconds result
status=0
for f in "${targets[@]}"; do
  corpus="$out/corpus/$f"
  run="$out/run/$f"
  rm -rf "$run"
  mkdir -p "$corpus" "$out/crashes/$f" "$run"
  log="$out/$f.log"
  if [[ " ${readers[*]} " == *" $f "* ]]; then binary="$out/reader_fuzz"; else binary="$out/decoder_fuzz"; fi
  # Movies stay small: a few frames each, and the demuxers' own checks are
  # what the mutations reach. The long page seed needs its full length.
  max_len=65536
  [[ "$f" == movie ]] && max_len=4096
  per_worker=$(((runs + workers - 1) / workers))
  parallel=()
  ((workers > 1)) && parallel=(-jobs="$workers" -workers="$workers")
  started=$(date +%s)
  set +e
  (cd "$run" && QUILMAR_FUZZ_FORMAT="$f" QUILMAR_FUZZ_READER="$f" QT_QPA_PLATFORM=offscreen "$binary" "$corpus" "$out/seeds/$f" \
    -runs="$per_worker" "${parallel[@]}" -rss_limit_mb=4096 -malloc_limit_mb=2048 -timeout=20 \
    -max_len="$max_len" -artifact_prefix="$out/crashes/$f/" -print_final_stats=1) >"$log" 2>&1
  rc=$?
  set -e
  seconds=$(($(date +%s) - started))
  # With several workers each writes its own log; the runs add up.
  logs=("$log")
  ((workers > 1)) && logs=("$run"/fuzz-*.log)
  done_runs=$(cat "${logs[@]}" | grep -oE 'stat::number_of_executed_units: *[0-9]+' | grep -oE '[0-9]+$' | paste -sd+ | bc)
  speed=$(cat "${logs[@]}" | grep -oE 'stat::average_exec_per_sec: *[0-9]+' | grep -oE '[0-9]+$' | paste -sd+ | bc)
  cov=$(cat "${logs[@]}" | grep -oE 'cov: [0-9]+' | grep -oE '[0-9]+' | sort -n | tail -1)
  result="ok"
  if ((rc != 0)) || cat "${logs[@]}" | grep -qE 'ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error:'; then
    result="FAILED (see ${logs[*]})"
    status=1
  fi
  printf '%-10s %10s %10s %8s %8s %s\n' "$f" "${done_runs:-?}" "${speed:-?}" "${cov:-?}" "$seconds" "$result"
done
exit $status
