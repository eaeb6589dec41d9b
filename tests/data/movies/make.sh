#!/usr/bin/env bash
# Remakes the tiny and odd-sized movies here: one solid colour each, 0.5 s at 10 frames per second.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
ff() { ffmpeg -v error -y "$@" -fflags +bitexact -map_metadata -1 </dev/null; }
ff -f lavfi -i color=c=red:s=2x2:r=10:d=0.5 -c:v libx264 -pix_fmt yuv420p tiny-2x2.mp4
ff -f lavfi -i "color=c=blue:s=2x2:r=10:d=0.5,format=rgb24,scale=1:1,setsar=1" -c:v libx264 -pix_fmt yuv444p tiny-1x1.mp4
ff -f lavfi -i "color=c=lime:s=4x6:r=10:d=0.5,format=rgb24,scale=3:5,setsar=1" -c:v libx264 -pix_fmt yuv444p odd-3x5.mkv
ff -f lavfi -i "color=c=gray:s=18x10:r=10:d=0.5,format=rgb24,scale=17:9,setsar=1" -c:v libvpx -pix_fmt yuv420p -crf 4 -b:v 1M -qmin 0 -qmax 4 odd-17x9.webm
ff -f lavfi -i "color=c=white:s=8x4:r=10:d=0.5,format=rgb24,scale=7:3,setsar=1" -c:v ffv1 odd-7x3.mkv
# Pixels three times as wide as tall: shown 6 × 2.
ff -f lavfi -i color=c=red:s=2x2:r=10:d=0.5 -vf setsar=3 -c:v libx264 -pix_fmt yuv420p wide-2x2.mp4
# grows-huge.webm is kept as a fuzzer found it: a 17 × 9 stream whose later key frames declare 15377 × 15455.
