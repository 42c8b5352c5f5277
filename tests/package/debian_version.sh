#!/usr/bin/env bash
# debian/changelog's newest entry is the version project(VERSION) gives (its upstream part, the
# Debian revision after the last '-' aside).
#   debian_version.sh SOURCE_DIR PROJECT_VERSION
set -euo pipefail
version=$(sed -n '1s/^[a-z0-9.+-]* (\([^)]*\)).*/\1/p' "$1/debian/changelog")
upstream=${version%-*}
upstream=${upstream#*:}
[ "$upstream" = "$2" ] || { echo "debian_version: debian/changelog says $version, project(VERSION) $2" >&2; exit 1; }
echo "debian_version: $version"
