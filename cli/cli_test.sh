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

# select: kinship selection, one ID a line (people, then families).
cat >"$tmp/kin.xml" <<'XML'
<GenoPro><Individuals><Individual ID="gp"/><Individual ID="gm"/><Individual ID="dad"/><Individual ID="mum"/>
<Individual ID="kid"/><Individual ID="lone"/></Individuals>
<Families><Family ID="f1"/><Family ID="f2"/></Families>
<PedigreeLinks><PedigreeLink PedigreeLink="Parent" Family="f1" Individual="gp"/>
<PedigreeLink PedigreeLink="Parent" Family="f1" Individual="gm"/><PedigreeLink Family="f1" Individual="dad"/>
<PedigreeLink PedigreeLink="Parent" Family="f2" Individual="dad"/><PedigreeLink PedigreeLink="Parent" Family="f2" Individual="mum"/>
<PedigreeLink PedigreeLink="Biological" Family="f2" Individual="kid"/></PedigreeLinks></GenoPro>
XML
expect 0 "select descendants" -- select "$tmp/kin.xml" descendants gp
[ "$out" = "$(printf 'gp\ngm\ndad\nmum\nkid\nf1\nf2')" ] || fail "select descendants: $out"
expect 0 "select parents of two" -- select "$tmp/kin.xml" parents kid dad --people
[ "$out" = "$(printf 'gp\ngm\ndad\nmum')" ] || fail "select parents --people: $out"
expect 0 "select with nothing to give" -- select "$tmp/kin.xml" parents lone
[ -z "$out" ] && [ -z "$err" ] || fail "select without a result: $out / $err"
expect 0 "select invert" -- select "$tmp/kin.xml" invert kid f1 dad gp gm mum
[ "$out" = "$(printf 'lone\nf2')" ] || fail "select invert: $out"
expect 0 "select help" -- select --help
grep -q '^usage: tressolind-cli select FILE MODE ID' <<<"$out" || fail "select help: $out"
expect 2 "select without an ID" -- select "$tmp/kin.xml" entire
expect 2 "select with an unknown mode" -- select "$tmp/kin.xml" cousins kid
grep -q "unknown mode cousins" <<<"$err" || fail "select unknown mode message: $err"
expect 2 "select with an unknown option" -- select "$tmp/kin.xml" entire kid --all
expect 1 "select an unknown ID" -- select "$tmp/kin.xml" entire kid nobody
[ "$err" = "tressolind-cli select: no object nobody in $tmp/kin.xml" ] && [ -z "$out" ] ||
  fail "select unknown ID: $out / $err"
expect 1 "select in a missing file" -- select "$tmp/missing.xml" entire kid
[ "$err" = "Could not open $tmp/missing.xml: No such file or directory" ] || fail "select missing file: $err"
expect 1 "select in a file that is not a document" -- select "$tmp/text.gno" entire kid

# check: the Problem Spotter's list, one problem a line; GEDCOM in and out.
cat >"$tmp/problems.xml" <<'XML'
<GenoPro><Individuals>
<Individual ID="m"><Name><First>Mia</First></Name><Position>0,0</Position><Gender>F</Gender><Birth><Date>1950-01-01</Date></Birth></Individual>
<Individual ID="k"><Name><First>Kid</First></Name><Position>0,-120</Position><Birth><Date>1955-01-01</Date></Birth></Individual>
<Individual ID="old"><Name><First>Old	One</First></Name><Birth><Date>1900</Date></Birth></Individual>
</Individuals><Families><Family ID="f1"><Position>0,-60</Position></Family></Families>
<PedigreeLinks><PedigreeLink PedigreeLink="Parent" Family="f1" Individual="m"/>
<PedigreeLink PedigreeLink="Biological" Family="f1" Individual="k"/></PedigreeLinks></GenoPro>
XML
expect 0 "check help" -- check --help
grep -q '^usage: tressolind-cli check FILE \[--today YYYY-MM-DD\] \[--json\]' <<<"$out" || fail "check help: $out"
expect 0 "check" -- check "$tmp/problems.xml" --today 2025-06-01
[ "$out" = "$(printf 'old\tdata\tOld One is 124 years old and still alive\nold\tdata\tOld One is not linked to anyone in the family tree\nk\tdata\tKid was born when the mother was 5 years old')" ] ||
  fail "check lines: $out"
expect 0 "check another day" -- check --today 2000-01-01 "$tmp/problems.xml"
[ "$(wc -l <<<"$out")" -eq 2 ] || fail "check on another day: $out"
expect 0 "check json" -- check "$tmp/problems.xml" --json --today 2025-06-01
grep -q '^\[{"id":"old","category":"data","message":"Old One is 124 years old and still alive"},' <<<"$out" ||
  fail "check json: $out"
expect 0 "check without problems" -- check "$tmp/a.gno" --today 2025-06-01
expect 2 "check without a file" -- check
expect 2 "check with two files" -- check a.xml b.xml
expect 2 "check with a bad date" -- check "$tmp/problems.xml" --today 2025-13-01
expect 2 "check without a date" -- check "$tmp/problems.xml" --today
expect 2 "check with an unknown option" -- check "$tmp/problems.xml" --all
expect 1 "check a missing file" -- check "$tmp/missing.gno"
[ "$err" = "Could not open $tmp/missing.gno: No such file or directory" ] || fail "check missing file: $err"
expect 1 "check a missing GEDCOM file" -- check "$tmp/missing.ged"
[ "$err" = "Could not import $tmp/missing.ged: No such file or directory" ] || fail "check missing GEDCOM: $err"

# GEDCOM: a document goes out and comes back arranged; .ged files are checked too.
expect 0 "convert to GEDCOM" -- convert "$tmp/problems.xml" "$tmp/problems.ged"
[ "$(head -c 8 "$tmp/problems.ged")" = "$(printf '0 HEAD\r\n')" ] || fail "GEDCOM header: $(head -n 2 "$tmp/problems.ged")"
grep -q $'^0 TRLR\r$' "$tmp/problems.ged" || fail "GEDCOM trailer"
expect 0 "check a GEDCOM file" -- check "$tmp/problems.ged" --today 2025-06-01
[ "$(cut -f3 <<<"$out")" = "$(printf 'Old One is 124 years old and still alive\nOld One is not linked to anyone in the family tree\nKid was born when the mother was 5 years old')" ] ||
  fail "check of the GEDCOM file: $out"
expect 0 "convert from GEDCOM" -- convert "$tmp/problems.ged" "$tmp/back.gno"
expect 0 "info on the import" -- info "$tmp/back.gno"
grep -qx 'People: 3' <<<"$out" && grep -qx 'Families: 1' <<<"$out" || fail "imported GEDCOM: $out"
printf 'just some text\n' >"$tmp/text.ged"
expect 1 "convert a GEDCOM file that is not one" -- convert "$tmp/text.ged" "$tmp/never.xml"
[ "$err" = "Could not import $tmp/text.ged: Not a GEDCOM file" ] || fail "not GEDCOM message: $err"
[ ! -e "$tmp/never.xml" ] || fail "a failed import wrote its output"
if [ -f "$corpus/gedcom/utf8_crlf_bom.ged" ]; then
  expect 0 "convert a GEDCOM file from another program" -- convert "$corpus/gedcom/utf8_crlf_bom.ged" "$tmp/utf8.xml"
  grep -q '<Name>John Grüber<First>John</First><Last>Grüber</Last></Name>' "$tmp/utf8.xml" || fail "GEDCOM names"
fi

# arrange --all-maps and layout-check: people drawn over each other, couples
# split over two rows, rows per generation; AutoArrange clears all of them.
cat >"$tmp/messy.xml" <<'XML'
<GenoPro><GenoMaps><GenoMap Name="One"/><GenoMap Name="Two"/></GenoMaps><Individuals>
<Individual ID="a"><Gender>M</Gender><Position>0,100</Position></Individual>
<Individual ID="b"><Gender>F</Gender><Position>5,95</Position></Individual>
<Individual ID="c"><Position>500,0</Position></Individual>
<Individual ID="d"><Gender>M</Gender><Position GenoMap="Two">0,100</Position></Individual>
<Individual ID="e"><Gender>F</Gender><Position GenoMap="Two">300,40</Position></Individual>
<Individual ID="g"><Position GenoMap="Two">300,-50</Position></Individual>
</Individuals><Families><Family ID="f1"><Position>0,50</Position></Family>
<Family ID="f2"><Position GenoMap="Two">150,0</Position></Family></Families><PedigreeLinks>
<PedigreeLink PedigreeLink="Parent" Family="f1" Individual="a"/><PedigreeLink PedigreeLink="Parent" Family="f1" Individual="b"/>
<PedigreeLink PedigreeLink="Biological" Family="f1" Individual="c"/>
<PedigreeLink PedigreeLink="Parent" Family="f2" Individual="d"/><PedigreeLink PedigreeLink="Parent" Family="f2" Individual="e"/>
<PedigreeLink PedigreeLink="Biological" Family="f2" Individual="g"/></PedigreeLinks></GenoPro>
XML
expect 0 "layout-check help" -- layout-check --help
grep -q '^usage: tressolind-cli layout-check FILE' <<<"$out" || fail "layout-check help: $out"
expect 0 "arrange help" -- arrange --help
grep -q -- '--all-maps' <<<"$out" || fail "arrange help: $out"
expect 0 "layout-check of a messy document" -- layout-check "$tmp/messy.xml"
[ "$out" = "$(printf 'GenoMap: One\noverlapping people: 1\n  a b\ncouples: 1, on one row: 0
couples on different rows: 1\n  f1 a b\nrows per generation: 2 1\nGenoMap: Two\noverlapping people: 0
couples: 1, on one row: 0\ncouples on different rows: 1\n  f2 d e\nrows per generation: 2 1')" ] ||
  fail "layout-check report: $out"
expect 0 "layout-check of one map" -- layout-check "$tmp/messy.xml" --map Two
[ "$(head -n 1 <<<"$out")" = "GenoMap: Two" ] && [ "$(grep -c '^GenoMap:' <<<"$out")" -eq 1 ] ||
  fail "layout-check --map: $out"
expect 0 "arrange every map" -- arrange "$tmp/messy.xml" "$tmp/tidy.xml" --all-maps
expect 0 "layout-check after arranging" -- layout-check "$tmp/tidy.xml"
[ "$(grep -c '^overlapping people: 0$' <<<"$out")" -eq 2 ] && [ "$(grep -c '^couples on different rows: 0$' <<<"$out")" -eq 2 ] &&
  [ "$(grep -c '^rows per generation: 1 1$' <<<"$out")" -eq 2 ] || fail "after arrange --all-maps: $out"
expect 0 "arrange one map" -- arrange "$tmp/messy.xml" "$tmp/one.xml" --map Two
expect 0 "layout-check after arranging one map" -- layout-check "$tmp/one.xml"
[ "$(grep -c '^overlapping people: 0$' <<<"$out")" -eq 1 ] || fail "arrange --map arranged only its map: $out"
expect 2 "layout-check without a file" -- layout-check
expect 2 "layout-check with two files" -- layout-check "$tmp/messy.xml" "$tmp/tidy.xml"
expect 2 "layout-check with an unknown option" -- layout-check "$tmp/messy.xml" --json
expect 2 "layout-check of an unknown map" -- layout-check "$tmp/messy.xml" --map Three
grep -q "no GenoMap named Three" <<<"$err" || fail "layout-check unknown map message: $err"
expect 1 "layout-check of a missing file" -- layout-check "$tmp/missing.xml"
[ "$err" = "Could not open $tmp/missing.xml: No such file or directory" ] || fail "layout-check missing file: $err"
expect 2 "arrange --all-maps with --map" -- arrange "$tmp/messy.xml" "$tmp/x.xml" --all-maps --map One
expect 2 "arrange --all-maps with --select" -- arrange "$tmp/messy.xml" "$tmp/x.xml" --all-maps --select a,b
if [ -f "$corpus/genopro/drevo.gno" ]; then
  expect 0 "arrange a real document's every map" -- arrange "$corpus/genopro/drevo.gno" "$tmp/drevo.gno" --all-maps
  expect 0 "layout-check of the arranged document" -- layout-check "$tmp/drevo.gno"
  [ "$(grep -c '^GenoMap:' <<<"$out")" -eq 40 ] && [ "$(grep -c '^overlapping people: 0$' <<<"$out")" -eq 40 ] &&
    [ "$(grep -c '^couples on different rows: 0$' <<<"$out")" -eq 40 ] || fail "arranged real document: $out"
fi

# The HTML report: usage, the page's policy, a title as text, failures.
expect 2 "report without OUT" -- report "$tmp/a.gno"
expect 2 "report --title without a value" -- report "$tmp/a.gno" "$tmp/r.html" --title
expect 1 "report of a missing file" -- report "$tmp/missing.gno" "$tmp/r.html"
[ ! -e "$tmp/r.html" ] || fail "a failed report wrote its output"
expect 0 "report" -- report "$tmp/a.gno" "$tmp/r.html" --title '<b>Case & "notes"</b>'
grep -qF "content=\"default-src 'none'; img-src data:; style-src 'unsafe-inline'\"" "$tmp/r.html" &&
  grep -qF '<h1>&lt;b&gt;Case &amp; &quot;notes&quot;&lt;/b&gt;</h1>' "$tmp/r.html" &&
  grep -qF '<p class="meta">60 people' "$tmp/r.html" || fail "report page: $(head -c 600 "$tmp/r.html")"
grep -q 'keep it private' <<<"$err" || fail "report message: $err"
expect 0 "report titled by its file name" -- report "$tmp/d.GNO" "$tmp/r2.html"
grep -qF '<title>d</title>' "$tmp/r2.html" || fail "report default title"
expect 1 "report into a missing folder" -- report "$tmp/a.gno" "$tmp/no/such/r.html"
grep -q "^Could not write $tmp/no/such/r.html" <<<"$err" || fail "report write failure: $err"

# Encrypted files: encrypt, decrypt, encrypted input, and the same files read
# and written by the editor page's code and by an independent implementation.
bash "$(dirname "$0")/envelope_interop.sh" "$cli" || fail "encrypted files (see above)"

# diff: one object a line; exit 0 when equal, 1 when different, 2 on error.
expect 0 "diff of a document with its copy" -- diff "$tmp/a.gno" "$tmp/a.xml"
[ -z "$out" ] || fail "diff of equal documents printed: $out"
cat >"$tmp/old.xml" <<'XML'
<GenoPro><Individuals><Individual ID="i1"><Name>Ann Smith<First>Ann</First><Last>Smith</Last></Name></Individual><Individual ID="i2"><Name>Bob</Name></Individual></Individuals><EmotionalRelationships><EmotionalRelationship Entity1="i1" Entity2="i2" EmotionalLink="Friendship"/></EmotionalRelationships></GenoPro>
XML
cat >"$tmp/new.xml" <<'XML'
<GenoPro><Global><Display><SymbolNotation>nsgc</SymbolNotation></Display></Global><Individuals><Individual ID="i1"><Name>Anna Smith<First>Anna</First><Last>Smith</Last></Name></Individual><Individual ID="i2"><Name>Bob</Name></Individual><Individual ID="i3"><Name>Cy</Name></Individual></Individuals></GenoPro>
XML
expect 1 "diff of changed documents" -- diff "$tmp/old.xml" "$tmp/new.xml"
[ "$out" = "$(printf 'changed\tIndividual\ti1\tAnna Smith\tName: “Ann Smith” → “Anna Smith”; Name/First: “Ann” → “Anna”\nadded\tIndividual\ti3\tCy\t\nremoved\tEmotionalRelationship\ti1→i2→Friendship\t\t')" ] ||
  fail "diff lines: $out"
expect 2 "diff with one file" -- diff "$tmp/old.xml"
expect 2 "diff with an unknown option" -- diff "$tmp/old.xml" "$tmp/new.xml" --json
expect 2 "diff of a missing file" -- diff "$tmp/old.xml" "$tmp/missing.gno"
[ "$err" = "Could not open $tmp/missing.gno: No such file or directory" ] || fail "diff missing file: $err"

# csv: any table of the Table Layout; values with commas, quotes and line
# breaks come back as the same cells from a standard CSV reader.
cat >"$tmp/csv-people.xml" <<'XML'
<GenoPro><Global><Tags ID="Individual"><TagData Name="note"><DisplayName>Note, short</DisplayName></TagData></Tags></Global><Individuals><Individual ID="i1"><Name><First>Bob "Bobby"</First><Last>O'Neil</Last></Name><Gender>M</Gender><Birth><Date>1950</Date><Place>Paris, France</Place></Birth><Occupation>two&#10;lines</Occupation><note>old&#13;mac</note></Individual><Individual ID="i2"><Name><First>Żaneta</First><Middle>cr&#13;&#10;lf</Middle></Name><Death><Date>2001</Date></Death></Individual></Individuals></GenoPro>
XML
expect 0 "csv of people" -- csv "$tmp/csv-people.xml" "$tmp/csv-people.csv"
cat >"$tmp/csv-people.json" <<'JSON'
[["ID","First name","Middle","Last name","Gender","Birth Date","Birth Place","Death Date","Deceased","Occupation","GenoMap","Note, short"],
 ["i1","Bob \"Bobby\"","","O'Neil","M","1950","Paris, France","","","two\nlines","GenoMap1","old\rmac"],
 ["i2","Żaneta","cr\r\nlf","","","","","2001","Y","","GenoMap1",""]]
JSON
if command -v python3 >/dev/null 2>&1; then
  python3 "$(dirname "$0")/csv_check.py" "$tmp/csv-people.csv" "$tmp/csv-people.json" || fail "csv read back by Python's csv module"
fi
expect 0 "csv of another table" -- csv "$tmp/a.gno" "$tmp/families.csv" --table families
[ "$(head -n 1 "$tmp/families.csv")" = "$(printf 'ID,Parents,Relation,Children,Display Text,GenoMap\r')" ] ||
  fail "families csv header: $(head -n 1 "$tmp/families.csv")"
expect 2 "csv of an unknown table" -- csv "$tmp/a.gno" "$tmp/x.csv" --table nope
grep -q "unknown table nope" <<<"$err" || fail "csv unknown table message: $err"
expect 2 "csv without OUT" -- csv "$tmp/a.gno"
expect 1 "csv of a missing file" -- csv "$tmp/missing.gno" "$tmp/x.csv"
[ ! -e "$tmp/x.csv" ] || fail "a failed csv wrote its output"
expect 1 "csv into a missing folder" -- csv "$tmp/a.gno" "$tmp/no/such/x.csv"
grep -q "^Could not write $tmp/no/such/x.csv" <<<"$err" || fail "csv write failure: $err"

if [ "$failures" -eq 0 ]; then echo "cli: all checks passed"; fi
[ "$failures" -eq 0 ]
