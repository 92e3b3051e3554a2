// The password envelope of encrypted files and of every case-library record,
// on the platform's Web Crypto:
//
//   offset 0   15 bytes  the ASCII text TRESSOLIND-ENC1
//   offset 15  16 bytes  salt (random, new for every envelope)
//   offset 31  12 bytes  AES-GCM initialisation vector (random, new for every envelope)
//   offset 43  rest      AES-256-GCM ciphertext followed by its 16-byte tag
//
// The key is PBKDF2-HMAC-SHA-256 of the UTF-8 password as typed (no trimming,
// no normalisation) with 600,000 iterations. Keys are made non-extractable and
// live only as long as the operation that derived them; nothing here stores
// a password or a key.

export const ENVELOPE_MAGIC = 'TRESSOLIND-ENC1';
export const SALT_LENGTH = 16;
export const IV_LENGTH = 12;
export const TAG_LENGTH = 16;
export const HEADER_LENGTH = ENVELOPE_MAGIC.length + SALT_LENGTH + IV_LENGTH; // 43
export const PBKDF2_ITERATIONS = 600_000;

export const NOT_ENCRYPTED_MESSAGE = 'Not a Tressolind encrypted file';
export const WRONG_PASSWORD_MESSAGE = 'Wrong password or damaged file';

const MAGIC_BYTES = new TextEncoder().encode(ENVELOPE_MAGIC);

/** Derives the AES-GCM key for one envelope's salt. */
export type KeyDeriver = (password: string, salt: Uint8Array) => Promise<CryptoKey>;

function subtle(): SubtleCrypto {
  const crypto = globalThis.crypto;
  if (!crypto?.subtle) throw new Error('Encryption is not available here');
  return crypto.subtle;
}

// Web Crypto wants buffers it can own; the bytes here never live in shared memory.
const buffer = (bytes: Uint8Array) => bytes as Uint8Array<ArrayBuffer>;

/** PBKDF2-HMAC-SHA-256 of the password's UTF-8 bytes, 600,000 iterations: a 256-bit AES-GCM key. */
export async function deriveKey(password: string, salt: Uint8Array): Promise<CryptoKey> {
  const material = await subtle().importKey('raw', new TextEncoder().encode(password), 'PBKDF2', false, ['deriveKey']);
  return subtle().deriveKey(
    { name: 'PBKDF2', hash: 'SHA-256', salt: buffer(salt), iterations: PBKDF2_ITERATIONS },
    material,
    { name: 'AES-GCM', length: 256 },
    false,
    ['encrypt', 'decrypt'],
  );
}

/** True when the bytes are longer than the header and begin with the magic. */
export function isEncryptedEnvelope(bytes: Uint8Array): boolean {
  if (bytes.length <= HEADER_LENGTH) return false;
  for (let i = 0; i < MAGIC_BYTES.length; i++) if (bytes[i] !== MAGIC_BYTES[i]) return false;
  return true;
}

/** Random bytes from the platform's cryptographic source. */
function randomBytes(length: number): Uint8Array {
  return globalThis.crypto.getRandomValues(new Uint8Array(length));
}

/**
 * Encrypts bytes under a password: a fresh salt and IV for every call, so the
 * same plaintext and password never give the same envelope twice.
 */
export async function encryptEnvelope(plaintext: Uint8Array, password: string, derive: KeyDeriver = deriveKey): Promise<Uint8Array> {
  const salt = randomBytes(SALT_LENGTH);
  const iv = randomBytes(IV_LENGTH);
  const key = await derive(password, salt);
  const sealed = new Uint8Array(await subtle().encrypt({ name: 'AES-GCM', iv: buffer(iv), tagLength: TAG_LENGTH * 8 }, key, buffer(plaintext)));
  const out = new Uint8Array(HEADER_LENGTH + sealed.length);
  out.set(MAGIC_BYTES, 0);
  out.set(salt, MAGIC_BYTES.length);
  out.set(iv, MAGIC_BYTES.length + SALT_LENGTH);
  out.set(sealed, HEADER_LENGTH);
  return out;
}

/**
 * Decrypts an envelope. Rejects with "Not a Tressolind encrypted file" for
 * bytes without the magic (or too short to hold anything), and with "Wrong
 * password or damaged file" when the key cannot be derived or the tag does
 * not verify: a wrong password, any changed byte, a cut-off file. Web Crypto
 * checks the tag before it releases anything, so no partial plaintext can
 * come out.
 */
export async function decryptEnvelope(bytes: Uint8Array, password: string, derive: KeyDeriver = deriveKey): Promise<Uint8Array> {
  if (!isEncryptedEnvelope(bytes)) throw new Error(NOT_ENCRYPTED_MESSAGE);
  const salt = bytes.slice(MAGIC_BYTES.length, MAGIC_BYTES.length + SALT_LENGTH);
  const iv = bytes.slice(MAGIC_BYTES.length + SALT_LENGTH, HEADER_LENGTH);
  try {
    const key = await derive(password, salt);
    const plain = await subtle().decrypt({ name: 'AES-GCM', iv: buffer(iv), tagLength: TAG_LENGTH * 8 }, key, buffer(bytes.subarray(HEADER_LENGTH)));
    return new Uint8Array(plain);
  } catch {
    throw new Error(WRONG_PASSWORD_MESSAGE);
  }
}

