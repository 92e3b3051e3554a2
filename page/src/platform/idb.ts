// IndexedDB as the page uses it: one request at a time, each in a
// transaction of its own.

/**
 * Opens the database, runs one request in its own transaction on the store
 * and resolves with the request's result once the transaction has finished
 * (for writes: once the data is committed); the database is closed after.
 * `failure` is the message when the browser gives no error of its own.
 */
export async function requestInStore<T>(
  open: () => Promise<IDBDatabase>,
  storeName: string,
  mode: IDBTransactionMode,
  make: (store: IDBObjectStore) => IDBRequest<T>,
  failure: string,
): Promise<T> {
  const db = await open();
  try {
    return await new Promise<T>((resolve, reject) => {
      const transaction = db.transaction(storeName, mode);
      const request = make(transaction.objectStore(storeName));
      transaction.oncomplete = () => resolve(request.result);
      transaction.onerror = () => reject(request.error ?? transaction.error ?? new Error(failure));
      transaction.onabort = () => reject(transaction.error ?? new Error(failure));
    });
  } finally {
    db.close();
  }
}
