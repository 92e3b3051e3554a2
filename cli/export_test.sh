#!/usr/bin/env bash
# The picture exports of tressolind-cli: every GenoMap of the real documents
# as EMF, read back by an independent reader (emf2svg) with a header that
# agrees with its records; PNG images of the expected size with a drawing on
# them; the exit codes of the export commands.
#   export_test.sh PATH_TO_CLI CORPUS_DIR
set -u
cli="$1"
corpus="${2:-}"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

expect() {
  local code="$1" what="$2"
  shift 3
  "$cli" "$@" >"$tmp/out" 2>"$tmp/err"
  local rc=$?
  err=$(cat "$tmp/err")
  [ "$rc" -eq "$code" ] || fail "$what: exit $rc, expected $code (stderr: $err)"
}

# Reads a metafile's records and checks the header against them: record
# count, byte size, device bounds and the handle table. Prints the count.
emf_check() {
  python3 - "$1" <<'PY'
import struct, sys
data = open(sys.argv[1], 'rb').read()
def fail(msg):
    print(msg); sys.exit(1)
at, records, viewport, handles = 0, [], None, set()
while at < len(data):
    if at + 8 > len(data): fail('truncated record header at %d' % at)
    kind, size = struct.unpack_from('<II', data, at)
    if size < 8 or size % 4 or at + size > len(data): fail('bad record size %d at %d' % (size, at))
    records.append(kind)
    if kind == 11: viewport = struct.unpack_from('<ii', data, at + 8)
    if kind in (39, 82, 95): handles.add(struct.unpack_from('<I', data, at + 8)[0])
    at += size
head = struct.unpack_from('<II4i4iIIIIHH', data, 0)
if records[0] != 1 or head[1] != 108: fail('no header first')
if head[10] != 0x464D4520: fail('no EMF signature')
if head[12] != len(data): fail('header says %d bytes, file has %d' % (head[12], len(data)))
if head[13] != len(records): fail('header says %d records, file has %d' % (head[13], len(records)))
if records[-1] != 14: fail('does not end with EMR_EOF')
if viewport is None or (head[4] + 1, head[5] + 1) != viewport:
    fail('bounds %r do not match the device size %r' % (head[2:6], viewport))
if handles and max(handles) >= head[14]: fail('handle %d beyond the table of %d' % (max(handles), head[14]))
print(len(records))
PY
}

# ---- exit codes -------------------------------------------------------------
expect 0 "synth" -- synth --people 40 --seed 5 "$tmp/s.gno"
expect 2 "emf without OUT" -- emf "$tmp/s.gno"
expect 2 "emf on an unknown map" -- emf "$tmp/s.gno" "$tmp/x.emf" --map Nowhere
expect 2 "png with a bad scale" -- png "$tmp/s.gno" "$tmp/x.png" --scale 0
expect 2 "png with a scale that is not a number" -- png "$tmp/s.gno" "$tmp/x.png" --scale big
expect 1 "emf of a missing file" -- emf "$tmp/missing.gno" "$tmp/x.emf"
[ "$err" = "Could not open $tmp/missing.gno: No such file or directory" ] || fail "missing input message: $err"
expect 1 "emf into a missing folder" -- emf "$tmp/s.gno" "$tmp/no/such/x.emf"
grep -q "^Could not write $tmp/no/such/x.emf: " <<<"$err" || fail "unwritable output message: $err"
[ ! -e "$tmp/x.emf" ] && [ ! -e "$tmp/x.png" ] || fail "a refused export wrote a file"
expect 0 "svg --export" -- svg "$tmp/s.gno" "$tmp/a.svg" --export
expect 0 "svg" -- svg "$tmp/s.gno" "$tmp/b.svg"
cmp -s "$tmp/a.svg" "$tmp/b.svg" || fail "svg --export is not the export picture"

# ---- EMF read back ------------------------------------------------------------
if command -v emf2svg-conv >/dev/null 2>&1; then
  emfs=0
  for doc in "$corpus"/genopro/*.gno "$tmp/s.gno"; do
    [ -f "$doc" ] || continue
    out="$tmp/emf-$(basename "$doc" .gno)"
    expect 0 "emf --all-maps $(basename "$doc")" -- emf "$doc" "$out" --all-maps
    for emf in "$out"/*.emf; do
      [ -f "$emf" ] || continue
      emfs=$((emfs + 1))
      check=$(emf_check "$emf") || { fail "$emf: $check"; continue; }
      emf2svg-conv -i "$emf" -o "$emf.svg" >"$tmp/conv" 2>&1 || { fail "emf2svg cannot read $emf: $(cat "$tmp/conv")"; continue; }
      grep -q '<svg' "$emf.svg" || fail "emf2svg wrote no picture for $emf"
    done
  done
  [ "$emfs" -gt 0 ] || fail "no metafile was written"
else
  echo "emf2svg-conv not installed: metafiles not read back"
fi

# ---- PNG size and content ---------------------------------------------------------
# The expected pixel size from the export picture's viewBox.
png_size() {
  python3 - "$1" "$2" <<'PY'
import math, re, sys
svg = open(sys.argv[1]).read()
w, h = [float(v) for v in re.search(r'viewBox="([^"]*)"', svg).group(1).split()[2:4]]
scale = min(float(sys.argv[2]), 16000 / max(w, h))
side = lambda length: int(max(1, min(16000, math.ceil(length * scale))))
print('%dx%d' % (side(w), side(h)))
PY
}
# Width and height from the PNG header.
png_dims() { python3 -c "import struct,sys; d=open(sys.argv[1],'rb').read(24); print('%dx%d' % struct.unpack('>II', d[16:24]) if d[:8]==b'\x89PNG\r\n\x1a\n' else 'not a png')" "$1"; }

for scale in 3 1; do
  args=()
  [ "$scale" = 3 ] || args=(--scale "$scale")
  expect 0 "png at scale $scale" -- png "$tmp/s.gno" "$tmp/s$scale.png" "${args[@]}"
  want=$(png_size "$tmp/a.svg" "$scale")
  got=$(png_dims "$tmp/s$scale.png")
  [ "$got" = "$want" ] || fail "png at scale $scale is $got, expected $want"
done
# Two people 10,000 units apart: three pixels a unit would pass 16,000, so
# the image is 16,000 pixels wide and the height follows the same scale.
cat >"$tmp/wide.xml" <<'XML'
<GenoPro><GenoMaps><GenoMap Name="Wide"/></GenoMaps><Individuals>
<Individual ID="ind00001"><Position>0,0</Position><Gender>M</Gender></Individual>
<Individual ID="ind00002"><Position>10000,0</Position><Gender>F</Gender></Individual>
</Individuals></GenoPro>
XML
expect 0 "svg of a wide drawing" -- svg "$tmp/wide.xml" "$tmp/wide.svg"
expect 0 "png of a wide drawing" -- png "$tmp/wide.xml" "$tmp/wide.png"
want=$(png_size "$tmp/wide.svg" 3)
got=$(png_dims "$tmp/wide.png")
[ "$got" = "$want" ] && [ "${got%%x*}" = 16000 ] || fail "wide png is $got, expected $want (16000 wide)"

if command -v convert >/dev/null 2>&1; then
  # Not blank: white paper with black lines and text, so many shades, and a
  # small part of the area dark.
  colours=$(convert "$tmp/s1.png" -format '%k' info: 2>&1)
  [ "${colours:-0}" -gt 10 ] 2>/dev/null || fail "the png looks blank ($colours colours)"
  dark=$(convert "$tmp/s1.png" -colorspace Gray -threshold 50% -format '%[fx:1-mean]' info: 2>&1)
  python3 -c "import sys; sys.exit(0 if 0.001 < float('$dark') < 0.5 else 1)" ||
    fail "the png has $dark of its area dark: no drawing on it"
else
  echo "ImageMagick not installed: PNG content not checked"
fi

if [ "$failures" -gt 0 ]; then
  echo "$failures failed"
  exit 1
fi
echo "picture exports: all passed"
