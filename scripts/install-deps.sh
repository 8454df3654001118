#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need,
# when they are missing. Needs root (or sudo) only when something is missing.
set -euo pipefail

# cups and printer-driver-cups-pdf: a print service with a PDF printer for the
# printing test; poppler-utils: pdftotext and pdfinfo to read what was printed.
packages=(cmake g++ make qt6-base-dev qt6-translations-l10n libgl-dev libsqlite3-dev libgtest-dev libbenchmark-dev time sqlite3
          fonts-dejavu-core cups printer-driver-cups-pdf poppler-utils)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
as_root=()
[ "$(id -u)" -ne 0 ] && as_root=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
