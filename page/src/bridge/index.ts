// The page's bridge to the desktop host, each operation with its browser fallback.
export { hostChannel, insideHost, invoke, type FileFilter } from './host';
export { initialFiles, listenOpenFile, type LaunchFile } from './launch';
export { downloadBytes, pickFiles, pickFilesWithInput, saveBytes } from './files';
export { pickFolderFiles, readHostFile, type FolderFile } from './files';
export { openExternal } from './external';
