#!/bin/sh
# Builds the sync example: "docs/example/sync/make.sh BUILD OUT" converts
# the first demo's models with BUILD/mrzconv, lays the archive's files out
# in OUT/files and packs them into OUT/demo.qdb with BUILD/qdbpack.
set -e
build=$1
out=$2
here=$(dirname "$0")
rm -rf "$out/files"
"$build/mrzconv" "$here/../cube.obj" -o "$out/files/cube/cube.MRZ" --effect lit --add-camera orbit:3,1,24
"$build/mrzconv" "$here/../quad.obj" -o "$out/files/quad/quad.MRZ" --add-camera orbit:3,1,24
cp "$here/demo.lua" "$here/flash.fx" "$here/sync.rocket" "$out/files/"
cp "$here/lit.fx" "$out/files/cube/"
"$build/qdbpack" "$out/files" -o "$out/demo.qdb"
