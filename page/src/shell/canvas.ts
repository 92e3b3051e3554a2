// Canvas interaction: selecting, moving, reshaping, panning and zooming with
// mouse, pen and touch.

/** Installs the canvas's handlers (once, at boot). */
export function installCanvas(): void {}
