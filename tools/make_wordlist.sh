#!/usr/bin/env bash
# Builds the spell-check word lists beside the program from Debian's word
# list package (wamerican, SCOWL) and the radiology terms of this project:
#   dictionaries/wl.txt        the full list ("Re-Create Dictionary")
#   dictionaries/wlupdate.txt  the radiology terms ("Update Dictionary")
# Only runs of the letters A-Z and a-z are kept, since the spell check looks
# up nothing else; apostrophes are dropped as the dictionary loader drops
# them; a word is kept once whatever its case, in lower case when the list
# has it so.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
SOURCE=/usr/share/dict/american-english
if [ ! -f "$SOURCE" ]; then
  echo "Install the wamerican package first (apt-get install wamerican)." >&2
  exit 1
fi
letters() { tr -d "'\r" | grep -E '^[A-Za-z]+$' || true; }
{ letters < "$ROOT/dictionaries/radiology-terms.txt"; letters < "$SOURCE"; } \
  | awk '{ k = tolower($0); if (!(k in seen)) { seen[k] = $0; order[++n] = k } else if ($0 == k) seen[k] = $0 }
         END { for (i = 1; i <= n; i++) print seen[order[i]] }' \
  | LC_ALL=C sort -f -u > "$ROOT/dictionaries/wl.txt"
letters < "$ROOT/dictionaries/radiology-terms.txt" | LC_ALL=C sort -f -u > "$ROOT/dictionaries/wlupdate.txt"
cp /usr/share/doc/wamerican/copyright "$ROOT/dictionaries/COPYING.wamerican"
wc -l "$ROOT/dictionaries/wl.txt" "$ROOT/dictionaries/wlupdate.txt"
