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

if [ -f "$corpus/genopro/geno-small.gno" ]; then
  expect 0 "info on a GenoPro file" -- info "$corpus/genopro/geno-small.gno"
  grep -qx 'People: 25' <<<"$out" || fail "GenoPro file people: $out"
  grep -qx '  1. Кучук: 73 objects' <<<"$out" || fail "GenoPro file maps: $out"
fi

if [ "$failures" -eq 0 ]; then echo "cli: all checks passed"; fi
[ "$failures" -eq 0 ]
