// The case library: whole documents kept in the web view's IndexedDB on this
// device, every record encrypted with the one library password through the
// password envelope. The store holds no plaintext: record keys are random
// case IDs, and names, counts, dates and documents are all inside envelopes.
//
//   database tressolind-library, version 1, object store "cases" (key path "id")
//   { id: "__check__", meta: envelope of {"ok":true} }        proves the password
//   { id: CASE-ID, meta: envelope of the case description,   {id, name, people, savedAt}
//                  data: envelope of the document's .gno bytes }
import { decryptEnvelope, deriveKey, encryptEnvelope, type KeyDeriver } from './envelope';
import { requestInStore } from './idb';

export const LIBRARY_DATABASE = 'tressolind-library';
export const LIBRARY_VERSION = 1;
export const CASE_STORE = 'cases';
export const CHECK_ID = '__check__';
export const CASE_NOT_FOUND = 'Case not found';

/** What the list shows of a case; `savedAt` is an ISO 8601 UTC time with milliseconds. */
export interface CaseDescription {
  id: string;
  name: string;
  people: number;
  savedAt: string;
}

/** A listed case; `unreadable` when its description no longer decrypts (it can still be deleted). */
export interface CaseListing extends CaseDescription {
  unreadable?: boolean;
}

interface StoredRecord {
  id: string;
  meta?: Uint8Array;
  data?: Uint8Array;
}

function openDatabase(): Promise<IDBDatabase> {
  return new Promise((resolve, reject) => {
    let opening: IDBOpenDBRequest;
    try {
      opening = indexedDB.open(LIBRARY_DATABASE, LIBRARY_VERSION);
    } catch (error) {
      reject(error);
      return;
    }
    opening.onupgradeneeded = () => {
      const db = opening.result;
      if (!db.objectStoreNames.contains(CASE_STORE)) db.createObjectStore(CASE_STORE, { keyPath: 'id' });
    };
    opening.onsuccess = () => resolve(opening.result);
    opening.onerror = () => reject(opening.error ?? new Error('The case library cannot be opened'));
    opening.onblocked = () => reject(new Error('The case library is in use by another window'));
  });
}

function run<T>(mode: IDBTransactionMode, make: (store: IDBObjectStore) => IDBRequest<T>): Promise<T> {
  return requestInStore(openDatabase, CASE_STORE, mode, make, 'The case library failed');
}

const getRecord = (id: string) => run<StoredRecord | undefined>('readonly', (store) => store.get(id));
const putRecord = (record: StoredRecord) => run('readwrite', (store) => store.put(record));

const json = (value: unknown) => new TextEncoder().encode(JSON.stringify(value));
const parseJson = (bytes: Uint8Array): unknown => JSON.parse(new TextDecoder().decode(bytes));

function isBytes(value: unknown): value is Uint8Array {
  return value instanceof Uint8Array && value.length > 0;
}

/** True when the password check record exists with its envelope. */
export async function libraryExists(): Promise<boolean> {
  const check = await getRecord(CHECK_ID);
  return check !== undefined && isBytes(check.meta);
}

/**
 * Checks a password against the library. An empty library takes it: the
 * check record is written under it and the result is true. Otherwise true
 * only when the check record decrypts with it.
 */
export async function unlockLibrary(password: string, derive: KeyDeriver = deriveKey): Promise<boolean> {
  const check = await getRecord(CHECK_ID);
  if (!check || !isBytes(check.meta)) {
    await putRecord({ id: CHECK_ID, meta: await encryptEnvelope(json({ ok: true }), password, derive) });
    return true;
  }
  try {
    const value = parseJson(await decryptEnvelope(check.meta, password, derive));
    return typeof value === 'object' && value !== null && (value as { ok?: unknown }).ok === true;
  } catch {
    return false;
  }
}

function description(value: unknown): CaseDescription | undefined {
  if (typeof value !== 'object' || value === null) return undefined;
  const { id, name, people, savedAt } = value as Record<string, unknown>;
  if (typeof id !== 'string' || typeof name !== 'string' || typeof savedAt !== 'string') return undefined;
  return { id, name, people: typeof people === 'number' ? people : 0, savedAt };
}

/**
 * The cases, newest `savedAt` first. A record whose description no longer
 * decrypts is listed last, marked unreadable, so that it can be deleted.
 */
export async function listCases(password: string, derive: KeyDeriver = deriveKey): Promise<CaseListing[]> {
  const records = await run<StoredRecord[]>('readonly', (store) => store.getAll());
  const listed = await Promise.all(
    records
      .filter((record) => record.id !== CHECK_ID)
      .map(async (record): Promise<CaseListing> => {
        try {
          if (!isBytes(record.meta)) throw new Error('no description');
          const found = description(parseJson(await decryptEnvelope(record.meta, password, derive)));
          if (!found) throw new Error('no description');
          // The record's key is what identifies it in the store.
          return { ...found, id: record.id };
        } catch {
          return { id: record.id, name: '', people: 0, savedAt: '', unreadable: true };
        }
      }),
  );
  return listed.sort((a, b) => {
    if (a.unreadable !== b.unreadable) return a.unreadable ? 1 : -1;
    return a.savedAt < b.savedAt ? 1 : a.savedAt > b.savedAt ? -1 : 0;
  });
}

/**
 * Stores a document as a case (inserting, or replacing the case of the same
 * ID), stamped with the time of saving. Resolves with the stored description.
 */
export async function saveCase(
  password: string,
  item: { id: string; name: string; people: number },
  container: Uint8Array,
  derive: KeyDeriver = deriveKey,
  now: Date = new Date(),
): Promise<CaseDescription> {
  const stored: CaseDescription = { id: item.id, name: item.name, people: item.people, savedAt: now.toISOString() };
  const [meta, data] = await Promise.all([
    encryptEnvelope(json(stored), password, derive),
    encryptEnvelope(container, password, derive),
  ]);
  await putRecord({ id: item.id, meta, data });
  return stored;
}

/**
 * The .gno bytes of a case. Rejects with "Case not found" when the record or
 * its document is missing, and with "Wrong password or damaged file" when it
 * does not decrypt.
 */
export async function loadCase(password: string, id: string, derive: KeyDeriver = deriveKey): Promise<Uint8Array> {
  const record = id === CHECK_ID ? undefined : await getRecord(id);
  if (!record || !isBytes(record.data)) throw new Error(CASE_NOT_FOUND);
  return decryptEnvelope(record.data, password, derive);
}

/** Removes a case. */
export async function deleteCase(id: string): Promise<void> {
  await run('readwrite', (store) => store.delete(id));
}

/**
 * A key deriver that remembers the keys it has made for one password, by
 * salt, so that listing the library a second time derives nothing again. The
 * keys are non-extractable and live in memory only, as long as the password.
 */
export function rememberingDeriver(derive: KeyDeriver): KeyDeriver {
  let forPassword: string | undefined;
  let keys = new Map<string, Promise<CryptoKey>>();
  return (password, salt) => {
    if (password !== forPassword) {
      forPassword = password;
      keys = new Map();
    }
    const name = Array.from(salt, (b) => b.toString(16).padStart(2, '0')).join('');
    let key = keys.get(name);
    if (!key) {
      key = derive(password, salt);
      keys.set(name, key);
      // A failed derivation is not remembered.
      key.catch(() => keys.delete(name));
    }
    return key;
  };
}
