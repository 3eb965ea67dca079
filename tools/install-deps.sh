#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need. Those installed already are
# asked of dpkg, so a machine that has them all needs neither root nor sudo.
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/options.sh
takes_no_options install-deps.sh "Usage: tools/install-deps.sh
Installs the Debian packages of tools/deb-packages.txt that are missing, with apt-get
(through sudo when not root); with all of them installed it needs neither.
  -h, --help  shows this text and ends" "$@"
wanted=()
while read -r p || [ -n "$p" ]; do [ -z "$p" ] || wanted+=("$p"); done < tools/deb-packages.txt
# A package counts as installed when dpkg says "ok installed" for it (a held one too);
# one dpkg knows nothing of, or no dpkg at all, leaves it missing.
installed=" "
if command -v dpkg-query >/dev/null; then
  installed+="$(dpkg-query -W -f='${Package} ${Status}\n' "${wanted[@]}" 2>/dev/null |
    while read -r name _ ok state; do
      [ "$ok $state" != "ok installed" ] || printf '%s ' "$name"
    done || true)"
fi
missing=()
for p in "${wanted[@]}"; do
  case "$installed" in *" $p "*) ;; *) missing+=("$p") ;; esac
done
if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps.sh: every package of tools/deb-packages.txt is installed"
  exit 0
fi
as_root=()
if [ "$EUID" -ne 0 ]; then
  command -v sudo >/dev/null || {
    echo "install-deps.sh: missing packages: ${missing[*]}" >&2
    echo "install-deps.sh: run it as root to install them (sudo is not installed);" \
      "tools/run.sh --no-install builds and starts without installing" >&2
    exit 1
  }
  as_root=(sudo)
fi
# Through env: sudo does not pass the caller's environment on.
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
  apt-get install -y --no-install-recommends "${missing[@]}"
