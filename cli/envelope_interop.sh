#!/usr/bin/env bash
# Encrypted files (.tressolind) between three implementations: the command-line
# tool (OpenSSL), the editor page's own code (Web Crypto, run under Node) and
# an independent one (Python's cryptography package). Each writes a file and
# each of the others must read it back to the same bytes. Also checks the
# tool's encrypt and decrypt commands: exit codes, messages, and encrypted
# input to convert and info. Run from cli_test.sh:
#   envelope_interop.sh PATH_TO_CLI
set -u
cli="$1"
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/.." && pwd)"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Spaces at both ends and letters outside ASCII: every implementation must take it as typed.
password=' Grüße aus Köln '
printf '%s\n' "$password" >"$tmp/password"
export INTEROP_PASSWORD="$password"

"$cli" synth --people 40 --seed 11 "$tmp/doc.gno" && "$cli" convert "$tmp/doc.gno" "$tmp/doc.xml" ||
  { echo "FAIL: synth"; exit 1; }

# --- the page's code under Node ------------------------------------------------
page=0
if command -v node >/dev/null && [ -d "$root/node_modules/esbuild" ]; then
  page=1
  cat >"$tmp/page.mjs" <<JS
import { readFileSync, writeFileSync } from 'node:fs';
import { loadPageModule } from '$root/page/tests/unit/support.mjs';
const { encryptEnvelope, decryptEnvelope } = await loadPageModule('page/src/platform/envelope.ts');
const [mode, input, output] = process.argv.slice(2);
const bytes = new Uint8Array(readFileSync(input));
const password = process.env.INTEROP_PASSWORD;
try {
  const out = mode === 'encrypt' ? await encryptEnvelope(bytes, password) : await decryptEnvelope(bytes, password);
  writeFileSync(output, out);
} catch (error) {
  console.error(error.message);
  process.exit(1);
}
JS
else
  echo "skip: the page's envelope (no node or esbuild)"
fi
page_tool() { node "$tmp/page.mjs" "$@"; }

# --- Python's cryptography ---------------------------------------------------------
python=0
if /usr/bin/python3 -c 'import cryptography.hazmat.primitives.ciphers.aead' 2>/dev/null; then
  python=1
  cat >"$tmp/envelope.py" <<'PY'
import os, sys
from cryptography.hazmat.primitives import hashes
from cryptography.hazmat.primitives.ciphers.aead import AESGCM
from cryptography.hazmat.primitives.kdf.pbkdf2 import PBKDF2HMAC

MAGIC = b"TRESSOLIND-ENC1"
mode, source, target = sys.argv[1:4]
password = os.environ["INTEROP_PASSWORD"].encode("utf-8")
data = open(source, "rb").read()

def key(salt):
    return PBKDF2HMAC(algorithm=hashes.SHA256(), length=32, salt=salt, iterations=600000).derive(password)

if mode == "encrypt":
    salt, iv = os.urandom(16), os.urandom(12)
    out = MAGIC + salt + iv + AESGCM(key(salt)).encrypt(iv, data, None)
else:
    if len(data) <= 43 or data[:15] != MAGIC:
        sys.exit("not encrypted")
    out = AESGCM(key(data[15:31])).decrypt(data[31:43], data[43:], None)
open(target, "wb").write(out)
PY
else
  echo "skip: Python's cryptography package (python3-cryptography)"
fi
python_tool() { /usr/bin/python3 "$tmp/envelope.py" "$@"; }

cli_tool() {  # encrypt|decrypt IN OUT, as the other two take them
  if [ "$1" = encrypt ]; then
    "$cli" encrypt "$2" "$3" --password-file "$tmp/password"
  else
    "$cli" decrypt "$2" "$3" --password-file "$tmp/password"
  fi
}

# The tool encrypts the container it writes for the document; the others
# encrypt the file's bytes as they are. What each reader gets back must be
# exactly what its writer encrypted.
writers=(cli)
[ "$page" = 1 ] && writers+=(page)
[ "$python" = 1 ] && writers+=(python)
for writer in "${writers[@]}"; do
  "${writer}_tool" encrypt "$tmp/doc.gno" "$tmp/by-$writer.tressolind" || { fail "$writer could not encrypt"; continue; }
  [ "$(head -c 15 "$tmp/by-$writer.tressolind")" = "TRESSOLIND-ENC1" ] || fail "$writer: the file does not start with the magic"
  for reader in "${writers[@]}"; do
    [ "$reader" = "$writer" ] && continue
    # The tool's decrypt writes .gno bytes exactly as encrypted.
    "${reader}_tool" decrypt "$tmp/by-$writer.tressolind" "$tmp/$writer-by-$reader.gno" ||
      { fail "$reader could not decrypt what $writer wrote"; continue; }
  done
done
for writer in "${writers[@]}"; do
  first=""
  for reader in "${writers[@]}"; do
    [ "$reader" = "$writer" ] && continue
    got="$tmp/$writer-by-$reader.gno"
    [ -f "$got" ] || continue
    if [ "$writer" != cli ]; then
      cmp -s "$got" "$tmp/doc.gno" || fail "$reader read something else than $writer encrypted"
    elif [ -z "$first" ]; then
      first="$got"
      # The tool's plaintext is the document's container: the same document.
      "$cli" convert "$got" "$tmp/cli-plain.xml" && cmp -s "$tmp/cli-plain.xml" "$tmp/doc.xml" || fail "$reader did not get the document the tool encrypted"
    else
      cmp -s "$got" "$first" || fail "$reader and another reader disagree on what the tool wrote"
    fi
  done
done

# --- the tool's commands -----------------------------------------------------------
# expect CODE DESCRIPTION -- ARGS...
expect() {
  local code="$1" what="$2"
  shift 3
  "$cli" "$@" </dev/null >"$tmp/out" 2>"$tmp/err"
  local rc=$?
  out=$(cat "$tmp/out")
  err=$(cat "$tmp/err")
  [ "$rc" -eq "$code" ] || fail "$what: exit $rc, expected $code (stderr: $err)"
}
enc="$tmp/by-cli.tressolind"

expect 0 "info of an encrypted file" -- info "$enc" --password-file "$tmp/password"
grep -qx 'People: 40' <<<"$out" || fail "info of an encrypted file: $out"
expect 0 "convert of an encrypted file" -- convert --password-file "$tmp/password" "$enc" "$tmp/converted.xml"
cmp -s "$tmp/converted.xml" "$tmp/doc.xml" || fail "convert of an encrypted file gave another document"
expect 0 "decrypt to bare XML" -- decrypt "$enc" "$tmp/decrypted.xml" --password-file "$tmp/password"
"$cli" convert "$tmp/decrypted.xml" "$tmp/decrypted-again.xml" && cmp -s "$tmp/decrypted-again.xml" "$tmp/doc.xml" ||
  fail "decrypt to XML gave another document"

# The password exactly as written in the file's first line: trimmed, it is another password.
printf '%s\nsecond line is not part of it\n' "${password# }" >"$tmp/trimmed"
expect 1 "a wrong password" -- decrypt "$enc" "$tmp/wrong.gno" --password-file "$tmp/trimmed"
[ "$err" = "Could not open $enc: Wrong password or damaged file" ] || fail "wrong password message: $err"
[ ! -e "$tmp/wrong.gno" ] || fail "a failed decrypt wrote its output"
expect 1 "info with a wrong password" -- info "$enc" --password-file "$tmp/trimmed"
[ "$err" = "Could not open $enc: Wrong password or damaged file" ] || fail "info wrong password message: $err"

# A changed byte after the magic, or a cut-off file, is detected.
for at in 15 31 43 -1; do
  cp "$enc" "$tmp/damaged.tressolind"
  size=$(stat -c %s "$enc")
  [ "$at" -lt 0 ] && at=$((size - 1))
  byte=$(od -An -tu1 -j "$at" -N1 "$enc" | tr -d ' ')
  printf "$(printf '\\%03o' $((byte ^ 1)))" | dd of="$tmp/damaged.tressolind" bs=1 seek="$at" conv=notrunc status=none
  expect 1 "byte $at changed" -- decrypt "$tmp/damaged.tressolind" "$tmp/d.gno" --password-file "$tmp/password"
  [ "$err" = "Could not open $tmp/damaged.tressolind: Wrong password or damaged file" ] || fail "byte $at changed: $err"
done
head -c 100 "$enc" >"$tmp/cut.tressolind"
expect 1 "a cut-off file" -- decrypt "$tmp/cut.tressolind" "$tmp/d.gno" --password-file "$tmp/password"
[ "$err" = "Could not open $tmp/cut.tressolind: Wrong password or damaged file" ] || fail "cut-off file: $err"

# Exactly 43 bytes with the magic is no encrypted file: opened as a .gno, it is not one either.
head -c 43 "$enc" >"$tmp/short.gno"
expect 1 "43 bytes to decrypt" -- decrypt "$tmp/short.gno" "$tmp/d.gno" --password-file "$tmp/password"
[ "$err" = "Could not open $tmp/short.gno: Not a Tressolind encrypted file" ] || fail "43 bytes to decrypt: $err"
expect 1 "43 bytes to open" -- info "$tmp/short.gno" --password-file "$tmp/password"
[ "$err" = "Could not open $tmp/short.gno: Not a .gno/zip file" ] || fail "43 bytes to open: $err"

# Usage: no terminal and no password file, the output's type, the option's value.
expect 2 "decrypt without a terminal or password file" -- decrypt "$enc" "$tmp/d.gno"
grep -q 'no terminal to ask for the password; give it with --password-file FILE' <<<"$err" || fail "no terminal: $err"
expect 2 "encrypt to another type" -- encrypt "$tmp/doc.gno" "$tmp/e.gno" --password-file "$tmp/password"
expect 2 "decrypt to another type" -- decrypt "$enc" "$tmp/d.txt" --password-file "$tmp/password"
expect 2 "--password-file without a file" -- decrypt "$enc" "$tmp/d.gno" --password-file
expect 1 "a missing password file" -- decrypt "$enc" "$tmp/d.gno" --password-file "$tmp/none"
grep -q "^Could not open $enc: Could not read the password file $tmp/none: No such file or directory" <<<"$err" ||
  fail "missing password file: $err"
# A new password is held to the editor's rules.
printf 'seven77\n' >"$tmp/short-password"
expect 1 "a short new password" -- encrypt "$tmp/doc.gno" "$tmp/e.tressolind" --password-file "$tmp/short-password"
[ "$err" = "tressolind-cli encrypt: Use at least 8 characters." ] || fail "short password: $err"
[ ! -e "$tmp/e.tressolind" ] || fail "a refused encrypt wrote its output"
expect 1 "encrypting a file that is no document" -- encrypt "$tmp/password" "$tmp/e.tressolind" --password-file "$tmp/password"

if [ "$failures" -eq 0 ]; then echo "encrypted files: all checks passed (${writers[*]})"; fi
[ "$failures" -eq 0 ]
