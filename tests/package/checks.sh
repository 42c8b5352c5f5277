# The package tests' shared steps, sourced by the scripts beside it. Each step fails the test with
# a message naming what is wrong.

fail() { echo "${0##*/}: $*" >&2; exit 1; }

# quietly COMMAND...: runs COMMAND with its output kept aside, shown only when it fails.
quietly() {
  local log status=0
  log=$(mktemp)
  "$@" >"$log" 2>&1 || status=$?
  [ "$status" -eq 0 ] || tail -n 60 "$log" >&2
  rm -f "$log"
  return "$status"
}

# copy_tree SOURCE DEST: the source tree without its git data, build folders and package output.
copy_tree() {
  mkdir -p "$2"
  tar -C "$1" --exclude=./.git --exclude='./build*' --exclude=./out --exclude='./obj-*' \
    --exclude=./debian/.debhelper --exclude=./debian/tmp -cf - . | tar -C "$2" -xf -
}

# check_prefix PREFIX LIBDIR static|shared: the files a user needs are there, the private ones
# are not; a shared package has versioned libraries that export only names of namespace qv.
check_prefix() {
  local prefix=$1 libdir=$2 kind=$3 f lib
  local suffix=a
  [ "$kind" = shared ] && suffix=so
  for f in "$libdir"/cmake/QvControls/QvControlsConfig.cmake "$libdir"/pkgconfig/qvcontrols.pc \
           "$libdir"/qt6/plugins/designer/libqvdesigner.so \
           include/QvControls/qvGlassButton.h include/QvControls/controls.h include/QvControls/qthost.h \
           include/QvControls/GlassButton include/QvControls/glasspanel.h; do
    [ -e "$prefix/$f" ] || fail "$f was not installed"
  done
  for lib in qvcontrols qvcontrols_host qvcontrols_core qvcontrols_widgets; do
    [ -e "$prefix/$libdir/lib$lib.$suffix" ] || fail "lib$lib.$suffix was not installed"
  done
  if find "$prefix/include" -name '*_p.h' | grep .; then fail "private headers were installed"; fi
  if [ "$(find "$prefix/include" -mindepth 1 -maxdepth 1)" != "$prefix/include/QvControls" ]; then
    fail "headers outside include/QvControls: $(ls "$prefix/include")"
  fi
  if grep -l 'Test' "$prefix/$libdir"/cmake/QvControls/*.cmake; then fail "the package asks for Qt Test"; fi
  [ "$kind" = shared ] || return 0
  [ ! -e "$prefix/$libdir/libqvcontrols.a" ] || fail "a shared build installed static libraries"
  for lib in qvcontrols qvcontrols_host qvcontrols_core qvcontrols_widgets; do
    so=$(readlink -f "$prefix/$libdir/lib$lib.so")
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
  if nm -D --defined-only "$(readlink -f "$prefix/$libdir/libqvcontrols_core.so")" | c++filt | grep -q 'qv::DeviceClip'; then
    fail "libqvcontrols_core.so exports its internals (qv::DeviceClip)"
  fi
}

# run_path_of FILE: the run path an ELF file carries (RPATH or RUNPATH), empty without one.
run_path_of() { readelf -d "$1" | sed -n 's/.*(R\(UN\)\?PATH).*\[\(.*\)\]/\2/p'; }

# consumer_cmake SOURCE PREFIX DIR [cmake options]: tests/package/consumer built with find_package
# against PREFIX and run, with the caller's environment (LD_LIBRARY_PATH only where the caller
# sets it).
consumer_cmake() {
  local source=$1 prefix=$2 dir=$3; shift 3
  quietly cmake -S "$source/tests/package/consumer" -B "$dir" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" "$@" ||
    fail "the consumer does not configure against $prefix"
  quietly cmake --build "$dir" || fail "the consumer does not build against $prefix (find_package)"
  timeout 60 "$dir/consumer" || fail "the consumer built with find_package does not run"
}

# designer_loads PREFIX DIR: the consumer's designer_load (built in DIR) finds the Designer plugin
# under PREFIX through QT_PLUGIN_PATH alone, loads it and makes its widgets.
designer_loads() {
  local prefix=$1 dir=$2 plugins
  plugins=$(dirname "$(dirname "$(find "$prefix" -path '*/qt6/plugins/designer/libqvdesigner.so' | head -1)")")
  QT_PLUGIN_PATH=$plugins timeout 60 "$dir/designer_load" "$prefix" ||
    fail "Designer cannot load the plugin through QT_PLUGIN_PATH=$plugins"
}

# consumer_pkgconfig SOURCE PCDIR OUT [compiler options]: the consumer compiled as C++17 with
# qvcontrols.pc's flags alone, and run.
consumer_pkgconfig() {
  local source=$1 pcdir=$2 out=$3 flags; shift 3
  flags=$(PKG_CONFIG_PATH=$pcdir pkg-config --cflags --libs qvcontrols) || fail "pkg-config does not find qvcontrols in $pcdir"
  # shellcheck disable=SC2086
  c++ -std=c++17 -Wall -Wextra -Werror -o "$out" -I"$source/tests/package/consumer" "$source/tests/package/consumer/main.cpp" \
    $flags "$@" || fail "the consumer does not build with pkg-config's flags: $flags"
  timeout 60 "$out" || fail "the consumer built with pkg-config does not run"
}
