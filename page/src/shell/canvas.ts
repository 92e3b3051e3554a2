// Canvas interaction: selecting, moving, reshaping, panning and zooming with
// mouse, pen and touch.

import type { CommandRunner } from './controls';

/** Installs the canvas's handlers (once, at boot); `run` dispatches command ids. */
export function installCanvas(_run: CommandRunner): void {}
