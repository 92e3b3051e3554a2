#!/usr/bin/env bash
# A real GEDCOM reader takes our export: each corpus GenoPro file is written
# as GEDCOM with tressolind-cli and imported by Gramps from the command line,
# which must report no errors and hold as many people and families as the
# document. Gramps runs in a fresh home folder, so no real family tree is
# touched. Skipped (exit 77) when Gramps or the corpus is missing.
#   gramps_test.sh PATH_TO_CLI CORPUS_DIR
set -u
cli="$1"
corpus="${2:-}"
command -v gramps >/dev/null 2>&1 || { echo "gramps is not installed; skipped"; exit 77; }
files=()
for f in "$corpus"/genopro/*.gno; do [ -f "$f" ] && files+=("$f"); done
[ ${#files[@]} -gt 0 ] || { echo "no corpus at $corpus; skipped"; exit 77; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export HOME="$tmp/home"
mkdir -p "$HOME"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The value after "LABEL: " in Gramps' summary report.
summary_count() { sed -n "s/^$1: *\([0-9][0-9]*\).*/\1/p" "$2" | head -n 1; }

n=0
for gno in "${files[@]}"; do
  n=$((n + 1))
  name=$(basename "$gno")
  ged="$tmp/$n.ged"
  if ! "$cli" convert "$gno" "$ged" 2>"$tmp/err"; then
    fail "$name: export failed: $(cat "$tmp/err")"
    continue
  fi
  info=$("$cli" info --json "$gno")
  people=$(sed -n 's/.*"people":\([0-9]*\).*/\1/p' <<<"$info")
  families=$(sed -n 's/.*"families":\([0-9]*\).*/\1/p' <<<"$info")

  gramps -y -C "tree$n" -i "$ged" >"$tmp/import.log" 2>&1
  if ! grep -q "GEDCOM import report: No errors detected" "$tmp/import.log"; then
    fail "$name: Gramps reported problems: $(grep -v -e '^$' -e 'Gtk-' -e 'ICU' -e 'locale' "$tmp/import.log" | tail -n 20)"
    continue
  fi
  gramps -O "tree$n" -a report -p "name=summary,off=txt,of=$tmp/summary$n.txt" >"$tmp/report.log" 2>&1
  [ -f "$tmp/summary$n.txt" ] || { fail "$name: no summary report: $(tail -n 5 "$tmp/report.log")"; continue; }
  got_people=$(summary_count "Number of individuals" "$tmp/summary$n.txt")
  got_families=$(summary_count "Number of families" "$tmp/summary$n.txt")
  [ "$got_people" = "$people" ] || fail "$name: Gramps holds $got_people people, the document $people"
  [ "$got_families" = "$families" ] || fail "$name: Gramps holds $got_families families, the document $families"
  echo "$name: $got_people people, $got_families families"
done

if [ "$failures" -eq 0 ]; then echo "gramps: all checks passed"; fi
[ "$failures" -eq 0 ]
