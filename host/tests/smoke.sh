#!/usr/bin/env bash
# Smoke test of the desktop host on a real (virtual) display. Run it under an
# X server, e.g. `xvfb-run -a -s "-screen 0 1920x1080x24" host/tests/smoke.sh`.
# Uses the test build (tressolind-testhost), whose page gets a probe script that
# reports what the page saw; the shipped program is only started and closed.
# Prints one line per check and a closing "N passed, N failed".
set -uo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
bin="$(cd "${TRESSOLIND_HOST_BIN:-$root/build/native/host}" && pwd)"
corpus="$root/../shared/corpus"
shot="${TRESSOLIND_SHOT:-$root/build/host-shot.png}"
work="$(mktemp -d)"
# WebKit's helper processes may still be writing caches for a moment after exit.
trap 'rm -rf "$work" 2>/dev/null || { sleep 2; rm -rf "$work"; }' EXIT

passed=0 failed=0
check() {  # NAME, then a command that succeeds when the check holds
  local name="$1"
  shift
  if "$@"; then
    passed=$((passed + 1))
    echo "ok   $name"
  else
    failed=$((failed + 1))
    echo "FAIL $name"
  fi
}
finish() {
  echo "$passed passed, $failed failed"
  [ "$failed" -eq 0 ]
  exit $?
}
equals() { [ "$1" = "$2" ] || { echo "     expected: $2" >&2; echo "     actual:   $1" >&2; return 1; }; }

for program in tressolind tressolind-testhost tressolind-close-window; do
  if [ ! -x "$bin/$program" ]; then
    check "$program is built" false
    finish
  fi
done
if [ -z "${DISPLAY:-}" ]; then
  check "an X display is available" false
  finish
fi

# Every run gets its own per-user folders, so storage starts empty.
export HOME="$work/home" XDG_DATA_HOME="$work/home/data" XDG_CACHE_HOME="$work/home/cache" \
  XDG_CONFIG_HOME="$work/home/config" XDG_STATE_HOME="$work/home/state"
mkdir -p "$HOME"

# --- without a display the program says so and fails -----------------------
out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$bin/tressolind" 2>&1)
rc=$?
check "no display: exits non-zero" test "$rc" -ne 0
check "no display: reports the build failure" equals "${out%%:*}" "error while building Tressolind"

# --- the shipped program carries no test hooks ------------------------------
check "shipped program has no test hooks" bash -c "! grep -q tressolindTest '$bin/tressolind'"

# Waits for the top-level window named Tressolind of process $1; prints its id.
window_of() {
  local pid="$1" id
  for _ in $(seq 1 600); do
    for id in $(xdotool search --name '^Tressolind$' 2>/dev/null); do
      # GTK's hidden leader window shares the name; the real one is large.
      local w
      w=$(xwininfo -id "$id" 2>/dev/null | sed -n 's/^ *Width: *//p')
      if [ -n "$w" ] && [ "$w" -gt 100 ]; then
        echo "$id"
        return 0
      fi
    done
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

# Closes window $1 like a window manager's close button; waits for process $2.
close_and_wait() {
  local id="$1" pid="$2"
  "$bin/tressolind-close-window" "$id" || return 1
  for _ in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    kill "$pid"
    return 1
  fi
  wait "$pid"
}

# Waits for the probe's report (one JSON line) in file $1.
wait_report() {
  for _ in $(seq 1 600); do
    [ -s "$1" ] && return 0
    sleep 0.1
  done
  return 1
}

# Prints one field of the last report line (strings bare, everything else as JSON).
field() {
  node -e 'const fs = require("fs");
    const r = JSON.parse(fs.readFileSync(process.argv[1], "utf8").trim().split("\n").pop());
    const v = r[process.argv[2]];
    console.log(typeof v === "string" ? v : JSON.stringify(v));' "$1" "$2"
}

# --- the test build with a launch file --------------------------------------
doc="$corpus/genopro/geno-small.gno"
if [ ! -f "$doc" ]; then
  # Without the corpus a tiny bare GenoPro document stands in.
  doc="$work/Small.xml"
  printf '<?xml version="1.0" encoding="UTF-8"?>\n<GenoPro></GenoPro>\n' >"$doc"
  people=0
else
  people=25
fi
name=$(basename "$doc")
size=$(stat -c %s "$doc")

export TRESSOLIND_TEST_PROBE="$here/smoke_probe.js"
export TRESSOLIND_TEST_REPORT="$work/report1.json"
(cd "$work" && exec "$bin/tressolind-testhost" "$doc" "$work/missing.gno" notes.txt tree.ged) \
  >"$work/host1.log" 2>&1 &
pid=$!

id=$(window_of "$pid")
check "window appears" test -n "$id"
[ -n "$id" ] || sed 's/^/     | /' "$work/host1.log" | tail -n 20
if [ -n "$id" ]; then
  geometry=$(xwininfo -id "$id")
  width=$(sed -n 's/^ *Width: *//p' <<<"$geometry")
  height=$(sed -n 's/^ *Height: *//p' <<<"$geometry")
  x=$(sed -n 's/^ *Absolute upper-left X: *//p' <<<"$geometry")
  y=$(sed -n 's/^ *Absolute upper-left Y: *//p' <<<"$geometry")
  read -r sw sh < <(xdpyinfo 2>/dev/null | sed -n 's/^ *dimensions: *\([0-9]*\)x\([0-9]*\) .*/\1 \2/p')
  check "window is 1280 x 820" equals "${width}x${height}" "1280x820"
  check "window is centred" equals "$x,$y" "$(((sw - 1280) / 2)),$(((sh - 820) / 2))"
  check "window minimum size is 900 x 600" \
    bash -c "xprop -id '$id' WM_NORMAL_HINTS | grep -q 'program specified minimum size: 900 by 600'"
  check "window title" equals "$(xdotool getwindowname "$id")" "Tressolind"
fi

check "page reports back" wait_report "$TRESSOLIND_TEST_REPORT"
if [ -s "$TRESSOLIND_TEST_REPORT" ]; then
  r="$TRESSOLIND_TEST_REPORT"
  check "probe ran without error" equals "$(field "$r" error)" "undefined"
  check "page served from the host scheme" equals "$(field "$r" uri)" "tressolind://localhost/index.html"
  check "page booted (core loaded, WebAssembly allowed)" equals "$(field "$r" ready)" "true"
  check "page received the launch file with its size" equals "$(field "$r" launch)" "[\"$name ($size bytes)\"]"
  check "page opened the launch file" equals "$(field "$r" docName) $(field "$r" drawnPeople)" "${name%.*} $people"
  check "initial_files a second time is empty" equals "$(field "$r" second)" "0"
  check "unknown command refused" equals "$(field "$r" unknown)" "unknown command: no_such_command"
  check "read outside the scope refused" equals "$(field "$r" outside)" \
    "path is outside the allowed scope: /etc/hostname"
  check "listing / refused" equals "$(field "$r" listRoot)" "path is outside the allowed scope: /"
  check "WebAssembly compiles" equals "$(field "$r" wasm)" "true"
  check "eval stays forbidden" equals "$(field "$r" eval)" "false"
  check "policy header on the page" equals "$(field "$r" csp)" \
    "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self' 'unsafe-inline'; img-src 'self' blob: data:; font-src 'self' data:; connect-src 'self' ipc: blob: data:; object-src 'none'; base-uri 'none'; form-action 'none'; frame-ancestors 'none'"
  check "page type" equals "$(field "$r" pageType)" "text/html; charset=utf-8"
  check "unknown path answers the page with the policy" equals "$(field "$r" deepIsPage)$(field "$r" deepCsp)" \
    "truetrue"
  check "icon is SVG without policy" equals "$(field "$r" iconType) $(field "$r" iconCsp) $(field "$r" iconIsSvg)" \
    "image/svg+xml; charset=utf-8 null true"
  check "storage starts empty" equals "$(field "$r" previousVisit)" "null"
fi

if [ -n "$id" ]; then
  import -window root "$shot" 2>/dev/null
  check "closing the window ends the process cleanly" close_and_wait "$id" "$pid"
else
  kill "$pid" 2>/dev/null
fi

# --- a second run: nothing to open, storage kept ----------------------------
export TRESSOLIND_TEST_REPORT="$work/report2.json"
"$bin/tressolind-testhost" >"$work/host2.log" 2>&1 &
pid=$!
id=$(window_of "$pid")
check "second run: page reports back" wait_report "$TRESSOLIND_TEST_REPORT"
if [ -s "$TRESSOLIND_TEST_REPORT" ]; then
  check "second run: no launch files" equals "$(field "$TRESSOLIND_TEST_REPORT" launch)" "[]"
  check "local storage persists between runs" equals "$(field "$TRESSOLIND_TEST_REPORT" previousVisit)" "visited"
fi
check "storage lives in the application's data folder" test -d "$XDG_DATA_HOME/org.tressolind.Tressolind"
if [ -n "$id" ]; then close_and_wait "$id" "$pid"; else kill "$pid" 2>/dev/null; fi

# --- a save through the native dialog widens the file scope -----------------
# Prints the id of the dialog window titled $1 once it shows.
dialog_named() {
  local id
  # The file chooser can take long to appear the first time on a busy machine.
  for _ in $(seq 1 600); do
    id=$(xdotool search --name "^$1\$" 2>/dev/null | tail -n 1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}

# Waits until file $1 holds exactly $2.
wait_content() {
  for _ in $(seq 1 300); do
    [ "$(cat "$1" 2>/dev/null)" = "$2" ] && return 0
    sleep 0.1
  done
  return 1
}

export TRESSOLIND_TEST_PROBE="$here/dialog_probe.js" TRESSOLIND_TEST_REPORT="$work/report3.json"
# The launch file is named relative to the working folder; saving starts in its folder.
mkdir -p "$work/docs" "$work/saved"
cp "$doc" "$work/docs/$name"
saved="$work/docs/Family.gno"
(cd "$work" && exec "$bin/tressolind-testhost" "docs/$name") >"$work/host3.log" 2>&1 &
pid=$!
id=$(window_of "$pid")
dialog=$(dialog_named Save)
check "save dialog opens" test -n "$dialog"
[ -n "$dialog" ] || sed 's/^/     | /' "$work/host3.log" | grep -v DEBUG | tail -n 20
if [ -n "$dialog" ]; then
  sleep 1
  # Real key events (XTEST) to the focused dialog: take the folder and name it offers.
  xdotool windowfocus "$dialog"
  xdotool key Return
fi
check "dialog run reports back" wait_report "$TRESSOLIND_TEST_REPORT"
if [ -s "$TRESSOLIND_TEST_REPORT" ]; then
  r="$TRESSOLIND_TEST_REPORT"
  check "write before any dialog refused" equals "$(field "$r" before)" \
    "path is outside the allowed scope: /tmp/tressolind-smoke-unpicked.gno"
  check "save dialog starts in the launch file's folder with the default name" equals "$(field "$r" path)" "$saved"
  check "the chosen path is written" equals "$(field "$r" write)$(cat "$saved" 2>/dev/null)" \
    "truesaved through the dialog"
fi

# --- a download started by the page is written only where the user chooses --
download=$(dialog_named "Save Download")
check "a page download asks where to save it" test -n "$download"
if [ -n "$download" ]; then
  sleep 1
  xdotool windowfocus "$download"
  xdotool key ctrl+a
  xdotool type "$work/saved/downloaded.txt"
  sleep 0.5
  xdotool key Return
fi
check "the download is written where the user chose" wait_content "$work/saved/downloaded.txt" \
  "downloaded through the dialog"
check "the download is written nowhere else" test -z "$(find "$work" -name 'evil.desktop*')"
if [ -n "$id" ]; then close_and_wait "$id" "$pid"; else kill "$pid" 2>/dev/null; fi

# --- the case library survives a restart of the host -----------------------
# The first run files the launch document in the library (a new library, so
# the password is asked twice); the second, started without files, unlocks
# the library and opens the case from it.
export TRESSOLIND_TEST_PROBE="$here/library_probe.js" TRESSOLIND_TEST_REPORT="$work/library1.json"
"$bin/tressolind-testhost" "$doc" >"$work/library1.log" 2>&1 &
pid=$!
id=$(window_of "$pid")
check "library: first run reports back" wait_report "$TRESSOLIND_TEST_REPORT"
if [ -s "$TRESSOLIND_TEST_REPORT" ]; then
  r="$TRESSOLIND_TEST_REPORT"
  check "library: first run without error" equals "$(field "$r" error)" "undefined"
  check "library: a new library asks for the password twice" equals "$(field "$r" confirmAsked)" "true"
  check "library: the document is filed" equals "$(field "$r" toast)" "\"${name%.*}\" saved to the case library"
  check "library: no recovery copy of a filed document" equals "$(field "$r" recovery)" "null"
fi
if [ -n "$id" ]; then close_and_wait "$id" "$pid"; else kill "$pid" 2>/dev/null; fi

export TRESSOLIND_TEST_REPORT="$work/library2.json"
"$bin/tressolind-testhost" >"$work/library2.log" 2>&1 &
pid=$!
id=$(window_of "$pid")
check "library: second run reports back" wait_report "$TRESSOLIND_TEST_REPORT"
if [ -s "$TRESSOLIND_TEST_REPORT" ]; then
  r="$TRESSOLIND_TEST_REPORT"
  check "library: second run without error" equals "$(field "$r" error)" "undefined"
  check "library: an existing library asks for the password once" equals "$(field "$r" confirmAsked)" "false"
  check "library: after a restart the case is listed" equals "$(field "$r" rows)" "[\"${name%.*}\"]"
  check "library: the case opens" equals "$(field "$r" docName) $(field "$r" drawnPeople)" "${name%.*} $people"
fi
check "library: kept in the application's data folder" \
  test -n "$(find "$XDG_DATA_HOME/org.tressolind.Tressolind" -iname '*indexeddb*' 2>/dev/null | head -n 1)"
if [ -n "$id" ]; then close_and_wait "$id" "$pid"; else kill "$pid" 2>/dev/null; fi

# --- printing: on the paper the page was laid out for ----------------------
# The test host sends a print to a PDF file instead of showing the dialog. A
# drawing 900 wide and 700 high printed on A4 portrait, three pages across,
# needs two rows of pages 300 wide and 300 × 273/186 high: six A4 pages.
printdoc="$work/Print.xml"
cat >"$printdoc" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<GenoPro><GenoMaps><GenoMap Name="Main"/></GenoMaps><Individuals>
<Individual ID="I1"><Gender>M</Gender><Position GenoMap="Main">0,0</Position></Individual>
<Individual ID="I2"><Gender>F</Gender><Position GenoMap="Main">768,-556</Position></Individual>
</Individuals></GenoPro>
XML
pdf="$work/print.pdf"
check "print: the shipped program has no print-to-file switch" \
  bash -c "! grep -q TRESSOLIND_TEST_PRINT_PDF '$bin/tressolind'"
# The PDF is complete once it can be read and has stopped growing.
wait_pdf() {
  local size last=-1
  for _ in $(seq 1 600); do
    size=$(stat -c %s "$1" 2>/dev/null || echo -1)
    if [ "$size" -gt 0 ] && [ "$size" = "$last" ] && pdfinfo "$1" >/dev/null 2>&1; then return 0; fi
    last=$size
    sleep 0.5
  done
  return 1
}
export TRESSOLIND_TEST_PROBE="$here/print_probe.js" TRESSOLIND_TEST_REPORT="$work/print.json" \
  TRESSOLIND_TEST_PRINT_PDF="$pdf"
"$bin/tressolind-testhost" "$printdoc" >"$work/print.log" 2>&1 &
pid=$!
id=$(window_of "$pid")
check "print: page reports back" wait_report "$TRESSOLIND_TEST_REPORT"
if [ -s "$TRESSOLIND_TEST_REPORT" ]; then
  r="$TRESSOLIND_TEST_REPORT"
  check "print: without error" equals "$(field "$r" error)" "undefined"
  check "print: the Page Layout dialog's choice is kept" equals "$(field "$r" layout)" \
    '{"paper":"A4","landscape":false,"pagesWide":3,"title":true}'
  check "print: the sheet holds six pages under the title" equals "$(field "$r" pages) $(field "$r" title)" \
    "6 Print — Main"
fi
check "print: a PDF is written" wait_pdf "$pdf"
[ -s "$pdf" ] || sed 's/^/     | /' "$work/print.log" | grep -v DEBUG | tail -n 20
info=$(pdfinfo "$pdf" 2>/dev/null)
check "print: six pages" equals "$(sed -n 's/^Pages: *//p' <<<"$info")" "6"
check "print: A4 portrait paper" equals "$(sed -n 's/^Page size: *//p' <<<"$info")" "595 x 842 pts (A4)"
unset TRESSOLIND_TEST_PRINT_PDF
if [ -n "$id" ]; then close_and_wait "$id" "$pid"; else kill "$pid" 2>/dev/null; fi

# --- photos: a folder linked through the native folder dialog ---------------
# The launch document names Anna's picture by a path from another computer;
# the folder holds it under another letter case, another picture and a file
# that is not a picture. Linking lists the folder; the picture is read when drawn.
photodoc="$work/Photos.xml"
cat >"$photodoc" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<GenoPro><GenoMaps><GenoMap Name="Main"/></GenoMaps><Individuals>
<Individual ID="ind1"><Gender>F</Gender><Position GenoMap="Main">0,0</Position><Pictures Primary="pic1">pic1</Pictures></Individual>
</Individuals><Pictures><Picture ID="pic1"><Path>C:\Photos\Anna.JPG</Path></Picture></Pictures></GenoPro>
XML
photos="$work/My Photos"
mkdir -p "$photos"
png='iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg=='
base64 -d <<<"$png" >"$photos/anna.jpg"
base64 -d <<<"$png" >"$photos/carl.PNG"
echo 'not a picture' >"$photos/notes.txt"
export TRESSOLIND_TEST_PROBE="$here/photos_probe.js" TRESSOLIND_TEST_REPORT="$work/photos.json"
"$bin/tressolind-testhost" "$photodoc" >"$work/photos.log" 2>&1 &
pid=$!
id=$(window_of "$pid")
chooser=$(dialog_named "Open Folder")
check "photos: the folder dialog opens" test -n "$chooser"
[ -n "$chooser" ] || sed 's/^/     | /' "$work/photos.log" | grep -v DEBUG | tail -n 20
if [ -n "$chooser" ]; then
  sleep 1
  # Real key events to the focused dialog. It starts on Recent, where a typed
  # location is not followed: go to the home folder first, then type the
  # folder into the location field, enter it, and open it.
  xdotool windowfocus "$chooser"
  xdotool key alt+Home
  sleep 0.5
  xdotool key ctrl+l
  xdotool type "$photos/"
  sleep 0.5
  xdotool key Return
  sleep 1
  xdotool key Return
fi
check "photos: page reports back" wait_report "$TRESSOLIND_TEST_REPORT"
if [ -s "$TRESSOLIND_TEST_REPORT" ]; then
  r="$TRESSOLIND_TEST_REPORT"
  check "photos: without error" equals "$(field "$r" error)" "undefined"
  check "photos: opening tells how to show the picture" equals "$(field "$r" notice)" \
    "1 photos referenced. Use File › Link photo folder… to show them."
  check "photos: none linked before" equals "$(field "$r" before)" "Photos not linked"
  check "photos: the folder's pictures are linked" equals "$(field "$r" toast) | $(field "$r" status)" \
    "2 photos linked | 2 photos linked"
  check "photos: the picture shows in the symbol" equals "$(field "$r" picture) $(field "$r" decoded)" "blob: 1"
fi
if [ -n "$id" ]; then close_and_wait "$id" "$pid"; else kill "$pid" 2>/dev/null; fi

# --- the shipped program starts and closes ----------------------------------
unset TRESSOLIND_TEST_PROBE TRESSOLIND_TEST_REPORT
"$bin/tressolind" "$doc" >"$work/shipped.log" 2>&1 &
pid=$!
id=$(window_of "$pid")
check "shipped program opens its window" test -n "$id"
[ -n "$id" ] || sed 's/^/     | /' "$work/shipped.log" | grep -v DEBUG | tail -n 20
if [ -n "$id" ]; then
  sleep 2
  check "shipped program ends cleanly when closed" close_and_wait "$id" "$pid"
else
  kill "$pid" 2>/dev/null
fi

finish
