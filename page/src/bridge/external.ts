// Opening an address in the user's browser ("Check for Updates…").
import { insideHost, invoke } from './host';

/**
 * Inside the host: the host opens the address in the default browser (only
 * addresses of the product's web site are accepted). In a plain browser: a new
 * tab without opener. False when that failed; the caller then shows the address.
 */
export async function openExternal(address: string): Promise<boolean> {
  if (insideHost()) {
    try {
      await invoke('open_external', { url: address });
      return true;
    } catch {
      return false;
    }
  }
  try {
    // With noopener the browser answers null even on success: only a throw tells a failure.
    window.open(address, '_blank', 'noopener,noreferrer');
    return true;
  } catch {
    return false;
  }
}
