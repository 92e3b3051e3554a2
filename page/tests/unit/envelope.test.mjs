// The password envelope of encrypted files and library records, run on Node's
// Web Crypto and checked against Node's own OpenSSL-backed primitives. Every
// real key derivation costs 600,000 rounds, so the tests share them; the
// tamper checks use a one-round key instead, since what they show does not
// depend on the cost of the derivation.
import assert from 'node:assert/strict';
import crypto from 'node:crypto';
import { describe, test } from 'node:test';
import { loadPageModule } from './support.mjs';

const envelope = await loadPageModule('page/src/platform/envelope.ts');
const { encryptEnvelope, decryptEnvelope, isEncryptedEnvelope } = envelope;

const MAGIC = Buffer.from('TRESSOLIND-ENC1', 'ascii');
const PLAIN = new TextEncoder().encode('PK\u0003\u0004 stands in for the .gno bytes');
// Spaces at both ends and characters outside ASCII: used exactly as typed, as UTF-8.
const PASSWORD = ' pässwörd ☃ ';

/** Decrypts envelope bytes with Node's PBKDF2 and AES-GCM, reading the layout by offsets. */
function nodeDecrypt(bytes, password, iterations = 600_000) {
  const b = Buffer.from(bytes);
  const salt = b.subarray(15, 31);
  const iv = b.subarray(31, 43);
  const tag = b.subarray(b.length - 16);
  const key = crypto.pbkdf2Sync(Buffer.from(password, 'utf8'), salt, iterations, 32, 'sha256');
  const decipher = crypto.createDecipheriv('aes-256-gcm', key, iv);
  decipher.setAuthTag(tag);
  return Buffer.concat([decipher.update(b.subarray(43, b.length - 16)), decipher.final()]);
}

/** A one-round key for the same salt: cheap, and checked by the tag all the same. */
async function quickKey(password, salt) {
  const material = await globalThis.crypto.subtle.importKey('raw', new TextEncoder().encode(password), 'PBKDF2', false, ['deriveKey']);
  return globalThis.crypto.subtle.deriveKey(
    { name: 'PBKDF2', hash: 'SHA-256', salt, iterations: 1 },
    material,
    { name: 'AES-GCM', length: 256 },
    false,
    ['encrypt', 'decrypt'],
  );
}

describe('encrypted envelope', () => {
  test('layout, parameters, fresh salt and IV, and the password as typed', async () => {
    const first = await encryptEnvelope(PLAIN, PASSWORD);
    const second = await encryptEnvelope(PLAIN, PASSWORD);

    for (const bytes of [first, second]) {
      assert.equal(bytes.length, 15 + 16 + 12 + PLAIN.length + 16, 'magic, salt, IV, ciphertext, tag');
      assert.deepEqual(Buffer.from(bytes.subarray(0, 15)), MAGIC);
      assert.equal(isEncryptedEnvelope(bytes), true);
    }
    // Same document, same password: different salt, IV and ciphertext.
    assert.notDeepEqual(first.subarray(15, 31), second.subarray(15, 31), 'salt');
    assert.notDeepEqual(first.subarray(31, 43), second.subarray(31, 43), 'IV');
    assert.notDeepEqual(first.subarray(43), second.subarray(43), 'ciphertext');

    // An independent reader (PBKDF2-HMAC-SHA-256, 600,000 rounds, AES-256-GCM)
    // opens the first; the page's own reader opens the second.
    assert.deepEqual(nodeDecrypt(first, PASSWORD), Buffer.from(PLAIN));
    assert.deepEqual(await decryptEnvelope(second, PASSWORD), PLAIN);

    // The password without its spaces is another password.
    await assert.rejects(decryptEnvelope(first, PASSWORD.trim()), { message: 'Wrong password or damaged file' });
  });

  test('an envelope written elsewhere to the same layout opens', async () => {
    const salt = crypto.randomBytes(16);
    const iv = crypto.randomBytes(12);
    const key = crypto.pbkdf2Sync(Buffer.from(PASSWORD, 'utf8'), salt, 600_000, 32, 'sha256');
    const cipher = crypto.createCipheriv('aes-256-gcm', key, iv);
    const sealed = Buffer.concat([cipher.update(PLAIN), cipher.final(), cipher.getAuthTag()]);
    const bytes = new Uint8Array(Buffer.concat([MAGIC, salt, iv, sealed]));
    assert.deepEqual(await decryptEnvelope(bytes, PASSWORD), PLAIN);
  });

  test('what counts as an encrypted file', async () => {
    const header = Buffer.concat([MAGIC, Buffer.alloc(28)]);
    const cases = [
      ['exactly 43 bytes with the magic', header, false],
      ['44 bytes with the magic', Buffer.concat([header, Buffer.from([0])]), true],
      ['another magic', Buffer.concat([Buffer.from('TRESSOLIND-ENC2'), Buffer.alloc(40)]), false],
      ['a .gno container', Buffer.concat([Buffer.from('PK\u0003\u0004'), Buffer.alloc(60)]), false],
      ['nothing', Buffer.alloc(0), false],
    ];
    for (const [name, bytes, encrypted] of cases) {
      assert.equal(isEncryptedEnvelope(new Uint8Array(bytes)), encrypted, name);
      if (!encrypted) {
        await assert.rejects(decryptEnvelope(new Uint8Array(bytes), 'whatever'), { message: 'Not a Tressolind encrypted file' }, name);
      }
    }
  });

  test('any changed, missing or added byte is detected and gives no plaintext', async () => {
    const bytes = await encryptEnvelope(PLAIN, PASSWORD, quickKey);
    assert.deepEqual(await decryptEnvelope(bytes, PASSWORD, quickKey), PLAIN);
    for (let at = 0; at < bytes.length; at++) {
      const changed = bytes.slice();
      changed[at] ^= 0x01;
      const message = at < 15 ? 'Not a Tressolind encrypted file' : 'Wrong password or damaged file';
      await assert.rejects(decryptEnvelope(changed, PASSWORD, quickKey), { message }, `byte ${at} changed`);
    }
    for (const [name, cut] of [
      ['last byte missing', bytes.subarray(0, bytes.length - 1)],
      ['only the tag left', bytes.subarray(0, 43 + 16)],
      ['one byte after the header', bytes.subarray(0, 44)],
      ['a byte added', Buffer.concat([bytes, Buffer.from([0])])],
    ]) {
      await assert.rejects(decryptEnvelope(new Uint8Array(cut), PASSWORD, quickKey), { message: 'Wrong password or damaged file' }, name);
    }
  });
});
