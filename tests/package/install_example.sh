#!/usr/bin/env bash
# This build as a user meets it: installed into a scratch prefix, then examples/qt-host and the
# C++17 consumer of tests/package/consumer built against it with find_package(QvControls),
# nothing from the source tree, and run headless.
#   install_example.sh BUILD_DIR SOURCE_DIR CXX_COMPILER LIBDIR [BUILD_TYPE]
# (LIBDIR: the build's library folder under the prefix, lib or lib/<multiarch>)
set -euo pipefail
build=$1 source=$2 cxx=$3 libdir=$4 type=${5:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$source/tests/package/checks.sh"

cmake --install "$build" --prefix "$work/prefix" >/dev/null
check_prefix "$work/prefix" "$libdir" static
quietly cmake -S "$source/examples/qt-host" -B "$work/example" -G Ninja -DCMAKE_CXX_COMPILER="$cxx" \
  -DCMAKE_BUILD_TYPE="$type" -DCMAKE_PREFIX_PATH="$work/prefix"
quietly cmake --build "$work/example"
QT_QPA_PLATFORM=offscreen timeout 60 "$work/example/qt-host" --selftest
consumer_cmake "$source" "$work/prefix" "$work/consumer" -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE="$type"
echo "install_example: this build installed, and programs built against it"
