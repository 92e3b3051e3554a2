// The one instance of the WebAssembly core. Everything in the page that needs
// the document model asks for it here; it is created on first use.
import createTressolindCore, { type TressolindCore } from 'tressolind-core';

let instance: Promise<TressolindCore> | undefined;

export function loadCore(): Promise<TressolindCore> {
  instance ??= createTressolindCore();
  return instance;
}
