#!/usr/bin/env bash
# The README's install commands as they stand (the first sh block of "Using the glass widgets in
# a Qt program"), run in a copy of the tree with the prefix /opt/qvcontrols replaced by a scratch
# folder: once as written (shared libraries), once with static libraries (without
# -DBUILD_SHARED_LIBS=ON). Then each installed prefix is checked and used as the README says:
# tests/package/consumer built with find_package and with pkg-config, started without
# LD_LIBRARY_PATH, and the Designer plugin loaded through QT_PLUGIN_PATH alone. The prefix is
# used from another place than it was installed to, so nothing in it may name its own path.
#   readme_install.sh SOURCE_DIR
set -euo pipefail
source=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$source/tests/package/checks.sh"
unset LD_LIBRARY_PATH PKG_CONFIG_PATH QT_PLUGIN_PATH

commands=$(awk '/^## Using the glass widgets in a Qt program/ { section = 1; next }
                section && /^## / { exit }
                section && /^```sh$/ { inside = 1; next }
                inside && /^```$/ { exit }
                inside { print }' "$source/README.md")
[[ $commands == *"cmake --install build --prefix /opt/qvcontrols"* ]] ||
  fail "the README's install block (\`\`\`sh under \"Using the glass widgets in a Qt program\") is not there"

for kind in shared static; do
  tree=$work/$kind/tree installed=$work/$kind/installed
  copy_tree "$source" "$tree"
  script=${commands//\/opt\/qvcontrols/$installed}
  [ "$kind" = static ] && script=${script// -DBUILD_SHARED_LIBS=ON/}
  (cd "$tree" && quietly bash -euxo pipefail -c "$script") || fail "the README's commands fail ($kind libraries)"
  check_prefix "$installed" lib "$kind"
  # BUILD_TESTING=OFF: nothing built that needs GoogleTest or Google Benchmark.
  if find "$tree/build" -type f \( -name '*_test' -o -name '*_bench' \) | grep .; then
    fail "BUILD_TESTING=OFF still built tests or benchmarks"
  fi
  # Moved: the prefix works from wherever it is.
  prefix=$work/$kind/moved
  mv "$installed" "$prefix"
  if [ "$kind" = shared ]; then
    for f in "$prefix"/lib/libqvcontrols*.so "$prefix"/lib/qt6/plugins/designer/libqvdesigner.so; do
      [[ $(run_path_of "$(readlink -f "$f")") == '$ORIGIN'* ]] || fail "$f has no run path relative to \$ORIGIN"
    done
  fi
  consumer_cmake "$source" "$prefix" "$work/$kind/consumer"
  designer_loads "$prefix" "$work/$kind/consumer"
  consumer_pkgconfig "$source" "$prefix/lib/pkgconfig" "$work/$kind/consumer-pc" -Wl,-rpath,"$prefix/lib"
  rm -rf "$tree"
done
echo "readme_install: the README's commands work for shared and static libraries"
