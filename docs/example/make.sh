#!/bin/sh
# Builds the example demo: "docs/example/make.sh BUILD OUT" converts the
# models with BUILD/mrzconv, lays the archive's files out in OUT/files and
# packs them into OUT/demo.qdb with BUILD/qdbpack.
set -e
build=$1
out=$2
here=$(dirname "$0")
rm -rf "$out/files"
"$build/mrzconv" "$here/cube.obj" -o "$out/files/cube/cube.MRZ" --effect lit --add-camera orbit:3,1,8
"$build/mrzconv" "$here/quad.obj" -o "$out/files/quad/quad.MRZ" --add-camera orbit:3,1,8
cp "$here/demo.lua" "$here/post.fx" "$here/music.ogg" "$out/files/"
cp "$here/lit.fx" "$out/files/cube/"
"$build/qdbpack" "$out/files" -o "$out/demo.qdb"
