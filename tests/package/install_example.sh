#!/usr/bin/env bash
# The package as a user and a packager meet it:
#   1. this build installed into a temporary prefix, and examples/qt-host built against it with
#      find_package(QvControls), nothing from the source tree;
#   2. a shared, test-free Release build of the libraries alone (configured so that GoogleTest,
#      Google Benchmark and Qt Test cannot be found), installed: versioned shared libraries with a
#      SONAME that export only names of namespace qv, no private header, no Qt Test in the CMake
#      package; the example built against it once with find_package and once with pkg-config.
# Each example runs its self-test headless.
#   install_example.sh BUILD_DIR SOURCE_DIR CXX_COMPILER [BUILD_TYPE]
set -euo pipefail
build=$1 source=$2 cxx=$3 type=${4:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "install_example: $*" >&2; exit 1; }

# check_prefix PREFIX LIBRARY...: the files a user needs are there, the private ones are not.
check_prefix() {
  local prefix=$1 f; shift
  for f in "$@" lib/cmake/QvControls/QvControlsConfig.cmake lib/pkgconfig/qvcontrols.pc \
           include/QvControls/qvGlassButton.h include/QvControls/controls.h include/QvControls/qthost.h \
           include/QvControls/GlassButton include/QvControls/glasspanel.h; do
    [ -e "$prefix/$f" ] || fail "$f was not installed"
  done
  # The Designer plugin, where Qt's plugin folder is under the prefix (when Qt's plugin
  # interfaces, qt6-tools-dev, are installed).
  if [ -n "$(find /usr/lib /usr/lib64 -path '*Qt6UiPlugin*' -name '*.cmake' 2>/dev/null | head -1)" ] &&
     [ -z "$(find "$prefix" -path '*/qt6/plugins/designer/libqvdesigner.so')" ]; then
    fail "the Designer plugin was not installed under .../plugins/designer/"
  fi
  if find "$prefix/include" -name '*_p.h' | grep .; then fail "private headers were installed"; fi
  if [ "$(find "$prefix/include" -mindepth 1 -maxdepth 1)" != "$prefix/include/QvControls" ]; then
    fail "headers outside include/QvControls: $(ls "$prefix/include")"
  fi
  if grep -rl 'Test' "$prefix/lib/cmake/QvControls/QvControlsConfig.cmake"; then fail "the package asks for Qt Test"; fi
}

# example PREFIX DIR: examples/qt-host built with CMake against PREFIX, and run.
example() {
  cmake -S "$source/examples/qt-host" -B "$2" -G Ninja -DCMAKE_CXX_COMPILER="$cxx" \
    -DCMAKE_BUILD_TYPE="$type" -DCMAKE_PREFIX_PATH="$1" >/dev/null
  cmake --build "$2"
  QT_QPA_PLATFORM=offscreen LD_LIBRARY_PATH="$1/lib" timeout 60 "$2/qt-host" --selftest
}

# 1. This build, as it is.
cmake --install "$build" --prefix "$work/static" >/dev/null
check_prefix "$work/static" lib/libqvcontrols.a lib/libqvcontrols_host.a lib/libqvcontrols_core.a \
  lib/libqvcontrols_widgets.a
example "$work/static" "$work/static-example"

# 2. The libraries alone, shared, as a distribution builds them.
cmake --no-warn-unused-cli -S "$source" -B "$work/shared-build" -G Ninja -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE=Release \
  -DBUILD_SHARED_LIBS=ON -DBUILD_TESTING=OFF -DQV_BUILD_DEMO=OFF -DQV_BUILD_BENCHMARKS=OFF \
  -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON \
  -DCMAKE_DISABLE_FIND_PACKAGE_Qt6Test=ON -DCMAKE_INSTALL_PREFIX="$work/shared" >/dev/null
cmake --build "$work/shared-build" -j "${QV_INSTALL_JOBS:-4}" >/dev/null
cmake --install "$work/shared-build" >/dev/null
check_prefix "$work/shared" lib/libqvcontrols.so lib/libqvcontrols_host.so lib/libqvcontrols_core.so \
  lib/libqvcontrols_widgets.so
[ ! -e "$work/shared/lib/libqvcontrols.a" ] || fail "a shared build installed static libraries"
for lib in qvcontrols qvcontrols_host qvcontrols_core qvcontrols_widgets; do
  so=$(readlink -f "$work/shared/lib/lib$lib.so")
  soname=$(objdump -p "$so" | awk '$1 == "SONAME" { print $2 }')
  [[ $soname == lib$lib.so.0.* ]] || fail "lib$lib.so has SONAME '$soname'"
  # Every name the library defines and exports is in namespace qv (the weak copies of template
  # and inline code that the compiler emits wherever they are used aside): nothing global.
  outside=$(nm -D --defined-only "$so" | awk '$2 ~ /^[TDBR]$/ { print $3 }' | c++filt |
            grep -v -E '^(qv::|typeinfo (name )?for qv::|vtable for qv::|VTT for qv::|guard variable for qv::|non-virtual thunk to qv::|virtual thunk to qv::)' |
            grep -v -E '^(_init|_fini|_edata|_end|__bss_start)$' |
            grep -v -E '^(typeinfo (name )?for |vtable for ).*qv::' || true)
  [ -z "$outside" ] || fail "lib$lib.so exports names outside namespace qv:"$'\n'"$outside"
done
# The core's internals stay inside the library.
if nm -D --defined-only "$(readlink -f "$work/shared/lib/libqvcontrols_core.so")" | c++filt | grep -q 'qv::DeviceClip'; then
  fail "libqvcontrols_core.so exports its internals (qv::DeviceClip)"
fi
example "$work/shared" "$work/shared-example"

# The same example through pkg-config, as a Makefile would build it.
export PKG_CONFIG_PATH="$work/shared/lib/pkgconfig${PKG_CONFIG_PATH:+:$PKG_CONFIG_PATH}"
pkg-config --exists qvcontrols || fail "pkg-config does not find qvcontrols"
# shellcheck disable=SC2046
"$cxx" -fPIC -o "$work/qt-host-pc" -I"$source/examples/qt-host" "$source/examples/qt-host/main.cpp" \
  $(pkg-config --cflags --libs qvcontrols)
QT_QPA_PLATFORM=offscreen LD_LIBRARY_PATH="$work/shared/lib" timeout 60 "$work/qt-host-pc" --selftest
echo "install_example: static and shared packages found by find_package and pkg-config"
