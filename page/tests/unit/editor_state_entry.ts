// The editor state with the recovery guard and the recovery copy in one bundle,
// so the tests see the one module state the page has.
export * from '../../src/shell/state';
export { endProtection, isProtected, protectCurrentDocument } from '../../src/shell/recovery_guard';
export { flushRecovery, recoveryWaiting } from '../../src/shell/storage';
