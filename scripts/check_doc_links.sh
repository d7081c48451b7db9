#!/usr/bin/env bash
# Checks the links of the documents: every relative link `[text](path)` or
# `[text](path#anchor)` in ROOT/README.md and ROOT/docs/*.md must name a file
# or directory that exists, and an anchor a heading of that Markdown file
# (as the usual renderers make anchors: small letters, blanks as dashes, other
# punctuation dropped, -1, -2, ... behind a repeated heading). Links to other
# sites and everything inside code (fenced blocks, `spans`) are left alone.
# Prints each broken link as FILE:LINE: LINK and the count, and fails when
# there is one. ROOT is the source tree this script lives in unless given.
set -euo pipefail
root=${1:-$(dirname "$0")/..}

# anchors FILE: the anchor of each heading of FILE, one a line.
anchors() {
  awk '
    /^(```|~~~)/ { fenced = !fenced; next }
    fenced || !/^#+ / { next }
    {
      text = tolower($0)
      sub(/^#+ +/, "", text)
      sub(/ +#* *$/, "", text)
      gsub(/[^a-z0-9 _-]/, "", text)
      gsub(/ /, "-", text)
      anchor = text
      if (text in seen) anchor = text "-" seen[text]
      seen[text]++
      print anchor
    }' "$1"
}

# links FILE: LINE<tab>TARGET for each link of FILE outside code.
links() {
  awk '
    /^ *(```|~~~)/ { fenced = !fenced; next }
    fenced { next }
    {
      line = $0
      gsub(/`[^`]*`/, "", line)
      while (match(line, /\]\([^) ]+\)/)) {
        print NR "\t" substr(line, RSTART + 2, RLENGTH - 3)
        line = substr(line, RSTART + RLENGTH)
      }
    }' "$1"
}

broken=0
documents=("$root/README.md")
[ ! -d "$root/docs" ] || documents+=("$root"/docs/*.md)
for document in "${documents[@]}"; do
  [ -f "$document" ] || continue
  shown=${document#"$root"/}
  while IFS=$'\t' read -r line target; do
    case $target in *://* | mailto:*) continue ;; esac
    path=${target%%#*}
    anchor=
    [ "$path" = "$target" ] || anchor=${target#*#}
    if [ -z "$path" ]; then
      file=$document
    else
      file=$(dirname "$document")/$path
    fi
    if [ ! -e "$file" ]; then
      echo "$shown:$line: $target: no such file"
      broken=$((broken + 1))
    elif [ -n "$anchor" ] && ! anchors "$file" | grep -qxF -- "$anchor"; then
      echo "$shown:$line: $target: no such heading"
      broken=$((broken + 1))
    fi
  done < <(links "$document")
done

if [ "$broken" -gt 0 ]; then
  echo "check_doc_links: $broken broken links"
  exit 1
fi
echo "check_doc_links: every link resolves"
