#!/usr/bin/env bash
# The one list of Debian packages the project needs. Installs only what is missing.
# Usage: scripts/deps.sh [--bench]
set -euo pipefail

BUILD=(
  cmake ninja-build g++ ccache pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libqt6svg6 libgl-dev
  libgtest-dev libgmock-dev
  libjpeg62-turbo-dev libpng-dev libtiff-dev libwebp-dev libheif-dev libgif-dev
  libraw-dev libexiv2-dev liblcms2-dev
  libopencv-imgproc-dev
  libtesseract-dev libopencv-contrib-dev libopencv-objdetect-dev  # src/platform/vision
  libqt6opengl6-dev zlib1g-dev  # src/platform/scene3d (renderer), USDZ archive CRCs
  libcurl4-openssl-dev qtkeychain-qt6-dev  # src/platform/net, the keyring
  libpolyclipping-dev  # src/platform/geometry (outline booleans)
  libimagequant-dev libavformat-dev libavcodec-dev libswscale-dev  # animated GIFs, src/platform/media
  libpoppler-qt6-dev libzip-dev  # src/app/formats (PDF pages, 3MF packages)
)
RUN=(
  bootstrap-icons fonts-dejavu-core fonts-urw-base35 fonts-comic-neue libqt6svg6 qt6-qpa-plugins
  tesseract-ocr-eng opencv-data  # recognition data, face cascades
  libgl1-mesa-dri  # the 3D viewport under Mesa
  libcurl4 libqt6keychain1  # HTTP, the keyring
  libpolyclipping22
  libpoppler-qt6-3 libzip4  # src/app/formats
)
TEST=(
  exiv2 libimage-exiftool-perl libheif-examples webp libtiff-tools imagemagick
  python3 jq xvfb poppler-utils gifsicle ffmpeg
  ngspice  # the circuit solver's reference
  libxml2-utils librsvg2-bin python3-ezdxf ghostscript gerbv  # laser and PCB files
  admesh assimp-utils prusa-slicer  # mesh readers for the formats tests
  xdotool  # real wheel turns in the Xvfb runs
  openbox  # a window manager for the Xvfb runs that check placement
  nodejs npm  # the USDZ reader check (three.js pinned in tests/studio3d-reader)
)
BENCH=(
  libbenchmark-dev libvips-dev
  libopencv-imgproc-dev libopencv-photo-dev  # bench/brush_engine_bench.cpp
  libopencv-dev  # bench/geometry_bench.cpp
  clang  # scripts/fuzz-decoders.sh (libFuzzer)
)

want=("${BUILD[@]}" "${RUN[@]}" "${TEST[@]}")
if [[ "${1:-}" == "--bench" ]]; then want+=("${BENCH[@]}"); fi

# One dpkg query for the whole list keeps the all-present case quick.
declare -A installed=()
while read -r name status; do
  [[ "$status" == "install ok installed" ]] && installed["${name%%:*}"]=1
done < <(dpkg-query -W -f='${Package} ${Status}\n' "${want[@]}" 2>/dev/null || true)
missing=()
for p in "${want[@]}"; do
  # Some Node.js builds carry npm inside their nodejs package; Debian's npm would conflict with them.
  [[ "$p" == npm ]] && command -v npm >/dev/null && continue
  [[ -n "${installed[$p]:-}" ]] || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "deps: installing ${missing[*]}"
  SUDO=""
  if [[ $(id -u) -ne 0 ]]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
