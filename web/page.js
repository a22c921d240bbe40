// SPDX-License-Identifier: MIT
// The page around the program: the canvas it draws on and takes keys from,
// the key panel it fills from the program's key table, the buttons for the
// keys the browser keeps, and a line saying whether it runs or has ended.
'use strict';

(function () {
  const canvas = document.getElementById('canvas');
  const status = document.getElementById('status');
  const panel = document.getElementById('key-panel');
  const panelRows = document.getElementById('key-rows');
  const pausedLine = document.getElementById('key-panel-paused');

  // The key codes SDL's JavaScript maps to the program's keys, by the key's
  // place on the keyboard: it knows Firefox's codes for = and -, not
  // Chrome's, and the keypad sends navigation codes while Num Lock is off.
  const sdlKeyCodes = {
    Equal: 61, Minus: 173, NumpadDecimal: 110, NumpadAdd: 107, NumpadSubtract: 109,
  };
  for (let digit = 0; digit <= 9; ++digit) sdlKeyCodes['Numpad' + digit] = 96 + digit;

  // Before SDL's own listener on the canvas sees the event (which keeps the
  // browser from acting on the key as well).
  function translateKey(event) {
    // A key acts once per press, as natively: the browser's repeats of a
    // held key never reach the program.
    if (event.repeat) {
      event.preventDefault();
      event.stopPropagation();
      return;
    }
    const code = sdlKeyCodes[event.code];
    if (code !== undefined) Object.defineProperty(event, 'keyCode', { value: code });
  }
  canvas.parentNode.addEventListener('keydown', translateKey, true);
  canvas.parentNode.addEventListener('keyup', translateKey, true);

  // A button's key: pressed and released on the canvas, as the keyboard would.
  function press(key, keyCode) {
    for (const type of ['keydown', 'keyup']) {
      const event = new KeyboardEvent(type, { key: key, code: key, bubbles: true, cancelable: true });
      Object.defineProperty(event, 'keyCode', { value: keyCode });
      canvas.dispatchEvent(event);
    }
    canvas.focus();
  }
  document.getElementById('screenshot-button').addEventListener('click', () => press('F12', 123));
  document.getElementById('keys-button').addEventListener('click', () => press('F1', 112));

  canvas.addEventListener('click', () => canvas.focus());
  canvas.focus();

  let panelDrawn = false;
  let panelPaused = false;

  window.Module = {
    canvas: canvas,
    keyboardListeningElement: canvas,
    print: (line) => console.log(line),
    printErr: (line) => console.error(line),

    onKeyRow(keys, does) {
      const row = panelRows.insertRow();
      row.insertCell().textContent = keys;
      row.insertCell().textContent = does;
    },
    // Each frame that draws the panel says so; the page shows it for those.
    onKeyPanel(paused) {
      panelDrawn = true;
      panelPaused = paused;
    },
    onFrameEnd() {
      panel.hidden = !panelDrawn;
      pausedLine.hidden = !panelPaused;
      panelDrawn = false;
      if (window.velmoraFirstFrameMs === undefined) {
        window.velmoraFirstFrameMs = performance.now();
        status.textContent = 'Running.';
      }
    },
    // The module could not start: most likely a browser without WebAssembly
    // SIMD128, which the site is built with alone.
    onAbort(what) {
      status.textContent = 'Velmora cannot run in this browser (' + what + '). It needs ' +
        'WebAssembly with SIMD128, as current browsers have.';
    },
    onProgramEnd(exitStatus) {
      panel.hidden = true;
      window.velmoraExitStatus = exitStatus;
      status.textContent = exitStatus === 0
        ? 'Velmora has ended (Escape). Reload the page to start it again.'
        : 'Velmora stopped with status ' + exitStatus +
          ' (the reason is in the console). Reload the page to start it again.';
    },
  };
})();
