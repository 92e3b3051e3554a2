#!/usr/bin/env bash
# Runs the built tressolind-cli through its commands, exit codes and messages.
#   cli_test.sh PATH_TO_CLI CORPUS_DIR
set -u
cli="$1"
corpus="${2:-}"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# expect CODE DESCRIPTION -- ARGS... : runs the tool, keeps stdout/stderr in $out/$err.
expect() {
  local code="$1" what="$2"
  shift 3
  "$cli" "$@" >"$tmp/out" 2>"$tmp/err"
  local rc=$?
  out=$(cat "$tmp/out")
  err=$(cat "$tmp/err")
  [ "$rc" -eq "$code" ] || fail "$what: exit $rc, expected $code (stderr: $err)"
}

expect 0 "tool help" -- --help
grep -q '^  convert' <<<"$out" && grep -q '^  info' <<<"$out" && grep -q '^  synth' <<<"$out" ||
  fail "tool help lists the commands: $out"
expect 0 "command help" -- info --help
grep -q 'usage: tressolind-cli info IN \[--json\]' <<<"$out" || fail "info help: $out"
expect 2 "no command" --
expect 2 "unknown command" -- frobnicate
expect 2 "convert with one file" -- convert only.gno
expect 2 "convert to an unknown type" -- convert in.gno out.txt
expect 2 "info without a file" -- info
expect 2 "info with an unknown option" -- info x.gno --yaml
expect 2 "synth without --people" -- synth "$tmp/x.gno"
expect 2 "synth with a bad count" -- synth --people many "$tmp/x.gno"
expect 2 "synth with a bad seed" -- synth --people 5 --seed -1 "$tmp/x.gno"

expect 1 "missing input" -- info "$tmp/missing.gno"
[ "$err" = "Could not open $tmp/missing.gno: No such file or directory" ] || fail "missing input message: $err"
printf 'hello world, not a document' >"$tmp/text.gno"
expect 1 "not a container" -- convert "$tmp/text.gno" "$tmp/out.xml"
[ "$err" = "Could not open $tmp/text.gno: Not a .gno/zip file" ] || fail "not a container message: $err"
[ ! -e "$tmp/out.xml" ] || fail "a failed convert wrote its output"
printf '<?xml version="1.0"?><!-- nothing -->' >"$tmp/empty.xml"
expect 1 "XML without an element" -- info "$tmp/empty.xml"
[ "$err" = "Could not open $tmp/empty.xml: Empty XML" ] || fail "empty XML message: $err"

# Synthetic documents are reproducible and survive conversion both ways.
expect 0 "synth" -- synth --people 60 --seed 7 "$tmp/a.gno"
expect 0 "synth again" -- synth --people 60 --seed 7 "$tmp/b.xml"
expect 0 "synth other seed" -- synth --people 60 --seed 8 "$tmp/c.xml"
expect 0 "convert gno to xml" -- convert "$tmp/a.gno" "$tmp/a.xml"
cmp -s "$tmp/a.xml" "$tmp/b.xml" || fail "the same seed gave different documents"
cmp -s "$tmp/a.xml" "$tmp/c.xml" && fail "different seeds gave the same document"
expect 0 "convert xml to gno" -- convert "$tmp/a.xml" "$tmp/d.GNO"
expect 0 "convert back" -- convert "$tmp/d.GNO" "$tmp/d.xml"
cmp -s "$tmp/a.xml" "$tmp/d.xml" || fail "xml -> gno -> xml changed the document"
expect 0 "info" -- info "$tmp/a.gno"
grep -qx 'People: 60' <<<"$out" || fail "info people: $out"
grep -qx 'Active GenoMap: Family' <<<"$out" || fail "info active map: $out"
expect 0 "info json" -- info --json "$tmp/a.gno"
grep -q '^{"people":60,' <<<"$out" || fail "info json: $out"
expect 1 "unwritable output" -- convert "$tmp/a.gno" "$tmp/no/such/dir/out.xml"
grep -q "^Could not write $tmp/no/such/dir/out.xml: " <<<"$err" || fail "unwritable output message: $err"

# A save that fails part way (here: the file size limit, as a full disk would)
# leaves the file that was there untouched and no temporary file behind.
expect 0 "synth a larger document" -- synth --people 400 --seed 3 "$tmp/big.gno"
cp "$tmp/a.xml" "$tmp/keep.xml"
chmod 640 "$tmp/keep.xml"
(trap '' XFSZ; ulimit -f 8; "$cli" convert "$tmp/big.gno" "$tmp/keep.xml") >"$tmp/out" 2>"$tmp/err"
rc=$?
[ "$rc" -eq 1 ] || fail "a failed save: exit $rc, expected 1"
grep -q "^Could not write $tmp/keep.xml: File too large" "$tmp/err" || fail "failed save message: $(cat "$tmp/err")"
cmp -s "$tmp/a.xml" "$tmp/keep.xml" || fail "a failed save changed the original"
[ -z "$(find "$tmp" -name '*.tmp')" ] || fail "a failed save left a temporary file"
expect 0 "a save over a file keeps its permissions" -- convert "$tmp/big.gno" "$tmp/keep.xml"
[ "$(stat -c %a "$tmp/keep.xml")" = 640 ] || fail "permissions after saving: $(stat -c %a "$tmp/keep.xml")"

# A damaged file is read as far as it goes, with a warning on stderr.
printf '<GenoPro><Individuals><Individual ID="i1"/><Individual ID="i2"/>' >"$tmp/cut.xml"
expect 0 "info on a cut-off file" -- info "$tmp/cut.xml"
grep -q "^Warning: $tmp/cut.xml: The file is damaged: 2 elements are not closed" <<<"$err" ||
  fail "damage warning: $err"
grep -qx 'People: 2' <<<"$out" || fail "what a cut-off file holds: $out"

if [ -f "$corpus/genopro/geno-small.gno" ]; then
  expect 0 "info on a GenoPro file" -- info "$corpus/genopro/geno-small.gno"
  grep -qx 'People: 25' <<<"$out" || fail "GenoPro file people: $out"
  grep -qx '  1. Кучук: 73 objects' <<<"$out" || fail "GenoPro file maps: $out"
fi

# people: the People list's order, search and years, one tab-separated line each.
expect 0 "people help" -- people --help
grep -q 'usage: tressolind-cli people IN \[--search TEXT\]' <<<"$out" || fail "people help: $out"
expect 2 "people without a file" -- people
expect 2 "people with an unknown option" -- people x.xml --sort
expect 2 "people with --search but no text" -- people x.xml --search
expect 2 "people with two files" -- people x.xml y.xml
expect 1 "people of a missing file" -- people "$tmp/missing.xml"
[ "$err" = "Could not open $tmp/missing.xml: No such file or directory" ] || fail "people missing input message: $err"
cat >"$tmp/people.xml" <<'XML'
<GenoPro><Individuals>
<Individual ID="i1"><Name><First>Zoé</First><Last>Martin</Last></Name><Birth><Date>1950</Date></Birth><Death><Date>3 MAY 2010</Date></Death></Individual>
<Individual ID="i2"><Comment>seen in 1950</Comment></Individual>
<Individual ID="i3"><Name><First>adam</First><Last>Smith</Last></Name><Death><Date>ABT 1990</Date></Death></Individual>
<Individual ID="i4" IsLabel="Y"><Name><First>Legend</First></Name></Individual>
<Individual ID="i5"><Name><Display>Émile	Zola</Display></Name></Individual>
</Individuals></GenoPro>
XML
expect 0 "people" -- people "$tmp/people.xml"
[ "$out" = "$(printf 'i3\tadam Smith\t–1990\ni5\tÉmile Zola\t\ni1\tZoé Martin\t1950–2010\ni2\tUnnamed\t')" ] ||
  fail "people list: $out"
expect 0 "people search" -- people --search 1950 "$tmp/people.xml"
[ "$out" = "$(printf 'i1\tZoé Martin\t1950–2010\ni2\tUnnamed\t')" ] || fail "people search: $out"
expect 0 "people search without a match" -- people "$tmp/people.xml" --search nobody
[ -z "$out" ] && [ -z "$err" ] || fail "people without a match: $out / $err"
expect 0 "people of a synthetic document" -- people "$tmp/a.gno"
[ "$(wc -l <<<"$out")" -eq 60 ] || fail "people of a synthetic document: $(wc -l <<<"$out") lines"

if [ -f "$corpus/genopro/geno-small.gno" ]; then
  expect 0 "people of a GenoPro file" -- people "$corpus/genopro/geno-small.gno"
  [ "$(wc -l <<<"$out")" -eq 25 ] || fail "GenoPro file people count: $out"
  [ "$(head -n 1 <<<"$out")" = "$(printf 'ind00008\tАбшаев\t')" ] || fail "GenoPro file first person: $out"
  [ "$(tail -n 1 <<<"$out")" = "$(printf 'ind00005\tUnnamed\t')" ] || fail "GenoPro file unnamed last: $out"
fi

if [ "$failures" -eq 0 ]; then echo "cli: all checks passed"; fi
[ "$failures" -eq 0 ]
