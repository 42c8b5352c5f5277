#!/usr/bin/env bash
# The Debian packages: debian/ built with dpkg-buildpackage -us -uc -b in a copy of the tree (it
# writes the packages to the parent folder), without running the tests again
# (DEB_BUILD_OPTIONS=nocheck; `./run test` runs them) and with a bounded job count; lintian
# reports no errors; the runtime package holds the versioned libraries only, the -dev package the
# headers, the CMake package, qvcontrols.pc and the library links, the plugin package the Designer
# plugin, and nothing installed into /usr has a run path. The packages unpacked into a scratch
# root (dpkg -x) then build tests/package/consumer with find_package and with pkg-config, and
# Designer loads the plugin from there through QT_PLUGIN_PATH (and LD_LIBRARY_PATH, as packages
# for /usr carry no run path).
#   debian_packages.sh SOURCE_DIR
set -euo pipefail
source=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$source/tests/package/checks.sh"
unset LD_LIBRARY_PATH PKG_CONFIG_PATH QT_PLUGIN_PATH
for tool in dpkg-buildpackage dh lintian; do
  command -v "$tool" >/dev/null || { echo "debian_packages: SKIP: $tool is not installed (dpkg-dev, debhelper, lintian)"; exit 77; }
done

copy_tree "$source" "$work/qvcontrols"
(cd "$work/qvcontrols" && DEB_BUILD_OPTIONS="nocheck parallel=${QV_PACKAGE_JOBS:-4}" quietly dpkg-buildpackage -us -uc -b) ||
  fail "dpkg-buildpackage -us -uc -b fails"
changes=$(ls "$work"/qvcontrols_*.changes)
lintian --fail-on error "$changes" || fail "lintian reports errors on the packages"

arch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
libdir=usr/lib/$arch
version=$(dpkg-parsechangelog -l "$source/debian/changelog" -S Version)
# contents DEB: the files (not folders) a package holds, without the documentation every package has.
contents() { dpkg-deb -c "$1" | awk '$1 !~ /^d/ { sub(/^\./, "", $6); print $6 }' | grep -v '^/usr/share/doc/'; }
runtime=$(contents "$work/libqvcontrols0.1_${version}_"*.deb)
dev=$(contents "$work/libqvcontrols-dev_${version}_"*.deb)
plugin=$(contents "$work/qvcontrols-designer-plugin_${version}_"*.deb)
for lib in qvcontrols qvcontrols_core qvcontrols_host qvcontrols_widgets; do
  grep -qx "/$libdir/lib$lib.so.0.1" <<<"$runtime" || fail "libqvcontrols0.1 lacks lib$lib.so.0.1"
  grep -qx "/$libdir/lib$lib.so" <<<"$dev" || fail "libqvcontrols-dev lacks lib$lib.so"
done
if grep -v -E "^/$libdir/libqvcontrols[a-z_]*\.so\.0\.1(\.[0-9]+)?$" <<<"$runtime"; then fail "libqvcontrols0.1 holds more than the libraries"; fi
for f in /usr/include/QvControls/GlassButton "/$libdir/cmake/QvControls/QvControlsConfig.cmake" "/$libdir/pkgconfig/qvcontrols.pc"; do
  grep -qx "$f" <<<"$dev" || fail "libqvcontrols-dev lacks $f"
done
[ "$plugin" = "/$libdir/qt6/plugins/designer/libqvdesigner.so" ] || fail "the plugin package holds: $plugin"

root=$work/root
for deb in "$work"/*.deb; do dpkg -x "$deb" "$root"; done
check_prefix "$root/usr" "lib/$arch" shared
for f in "$root/$libdir"/libqvcontrols*.so.0.1.* "$root/$libdir/qt6/plugins/designer/libqvdesigner.so"; do
  [ -z "$(run_path_of "$f")" ] || fail "${f#"$root"} has the run path $(run_path_of "$f")"
done
export LD_LIBRARY_PATH=$root/$libdir
consumer_cmake "$source" "$root/usr" "$work/consumer"
designer_loads "$root/usr" "$work/consumer"
consumer_pkgconfig "$source" "$root/$libdir/pkgconfig" "$work/consumer-pc"
echo "debian_packages: built, lintian-clean, and usable from an unpacked root"
