#!/usr/bin/env bash
# Installs the build into a temporary prefix, builds examples/qt-host against the installed
# QvControls package as a user's project would (find_package, nothing from the source tree), and
# runs the example's self-test headless.
#   install_example.sh BUILD_DIR SOURCE_DIR CXX_COMPILER [BUILD_TYPE]
set -euo pipefail
build=$1 source=$2 cxx=$3 type=${4:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake --install "$build" --prefix "$work/prefix" >/dev/null
for f in lib/libplatform.a lib/libqvcontrols.a lib/libqvwidgets.a lib/cmake/QvControls/QvControlsConfig.cmake \
         include/qvcontrols/controls/qvGlassButton.h include/qvcontrols/platform/controls.h \
         include/QvControls/GlassButton include/QvControls/glasspanel.h; do
  [ -f "$work/prefix/$f" ] || { echo "install_example: $f was not installed" >&2; exit 1; }
done
# The Designer plugin, where Qt's plugin folder is under the prefix.
if [ -z "$(find "$work/prefix" -path '*/qt6/plugins/designer/libqvdesigner.so')" ]; then
  echo "install_example: the Designer plugin was not installed under .../plugins/designer/" >&2
  exit 1
fi
if ls "$work/prefix/include/qvcontrols/platform/" | grep -E '_(p|private)\.h$'; then
  echo "install_example: private headers were installed" >&2
  exit 1
fi

cmake -S "$source/examples/qt-host" -B "$work/build" -G Ninja -DCMAKE_CXX_COMPILER="$cxx" \
  -DCMAKE_BUILD_TYPE="$type" -DCMAKE_PREFIX_PATH="$work/prefix" >/dev/null
cmake --build "$work/build"
QT_QPA_PLATFORM=offscreen timeout 60 "$work/build/qt-host" --selftest
