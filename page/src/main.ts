// The editor page: styles, then the shell's boot (with the command catalogue)
// once the document is parsed.
import '../static/styles.css';
import '../static/menus.css';
import '../static/canvas.css';
import '../static/people.css';
import * as commands from './shell/commands';
import { boot } from './shell/boot';

const start = () => void boot(commands);

if (document.readyState === 'loading') {
  document.addEventListener('DOMContentLoaded', start);
} else {
  start();
}
