#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (windows offscreen).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bash "$here/scripts/install-deps.sh"
bash "$here/scripts/build.sh"

# The printing test prints to a PDF printer of the print service; without
# one (not root, no CUPS) it is skipped.
if [ "$(id -u)" -eq 0 ] && command -v cupsd >/dev/null && command -v lpadmin >/dev/null; then
  lpstat -r 2>/dev/null | grep -q "scheduler is running" || cupsd
  for _ in 1 2 3 4 5 6 7 8 9 10; do lpstat -r 2>/dev/null | grep -q "scheduler is running" && break; sleep 0.5; done
  lpstat -p PDF >/dev/null 2>&1 ||
    lpadmin -p PDF -v cups-pdf:/ -m lsb/usr/cups-pdf/CUPS-PDF_opt.ppd -E 2>/dev/null ||
    echo "test.sh: the PDF printer could not be added; the printing test will be skipped"
fi
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "${BUILD_DIR:-$here/build}" --output-on-failure -j2
