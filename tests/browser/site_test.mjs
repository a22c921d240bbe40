// SPDX-License-Identifier: MIT
// The built site in the system's headless Chromium, as a person would use it:
//   node tests/browser/site_test.mjs build-web/site
// The caption's frame rate, the first frame's colours, the stored picture to
// the bit, every key group acting, the screenshot download and the key
// panel, Escape ending the loop, and no page or console error. The server,
// the browser and their folders are gone when it ends, however it ends.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import process from 'node:process';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

import { startServer } from '../../web/serve.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const source = path.resolve(here, '../..');
const decodePng = createRequire(import.meta.url)('../support/png_decode.cjs');
const site = process.argv[2] ?? path.join(source, 'build-web/site');

const kBackground = 0x000080, kGrey = 0x808080, kRed = 0xff0000, kYellow = 0xffff00;
const kWhite = 0xffffff;

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

// The canvas as BGRA bytes, through a PNG the page encodes losslessly.
async function canvasPixels(page) {
  const url = await page.evaluate(() => document.getElementById('canvas').toDataURL('image/png'));
  return decodePng(Buffer.from(url.slice(url.indexOf(',') + 1), 'base64'));
}

function rgbAt(image, i) {
  return (image.bgra[i * 4 + 2] << 16) | (image.bgra[i * 4 + 1] << 8) | image.bgra[i * 4];
}

function count(image, rgb) {
  let n = 0;
  for (let i = 0; i < image.width * image.height; ++i) n += rgbAt(image, i) === rgb;
  return n;
}

// Where the pixels of a colour are: their centre and bounding box.
function spot(image, rgb) {
  let n = 0, sumX = 0, sumY = 0, left = Infinity, right = -1, top = Infinity, bottom = -1;
  for (let i = 0; i < image.width * image.height; ++i) {
    if (rgbAt(image, i) !== rgb) continue;
    const x = i % image.width, y = Math.floor(i / image.width);
    ++n, (sumX += x), (sumY += y);
    left = Math.min(left, x), (right = Math.max(right, x));
    top = Math.min(top, y), (bottom = Math.max(bottom, y));
  }
  return { n, x: sumX / n, y: sumY / n, width: right - left + 1, height: bottom - top + 1 };
}

function differingPixels(a, b) {
  let n = 0;
  for (let i = 0; i < a.width * a.height; ++i) n += rgbAt(a, i) !== rgbAt(b, i);
  return n;
}

// The rows of the program's key table, as app/key_table.cpp writes them: the
// keys' text and what they do, before the row's bindings.
function nativeKeyRows() {
  const text = fs.readFileSync(path.join(source, 'app/key_table.cpp'), 'utf8');
  const unescape = (s) => JSON.parse(`"${s}"`);
  return [...text.matchAll(/\{"((?:[^"\\]|\\.)*)",\s*"((?:[^"\\]|\\.)*)",\s*\{/g)].map((m) => [
    unescape(m[1]),
    unescape(m[2]),
  ]);
}

const failures = [];
async function check(name, body) {
  try {
    await body();
    console.log(`ok   ${name}`);
  } catch (error) {
    failures.push(name);
    console.log(`FAIL ${name}\n     ${String(error.message).split('\n').join('\n     ')}`);
  }
}

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'velmora-browser-'));
const downloads = path.join(work, 'downloads');
fs.mkdirSync(downloads);
let server = null;
let browser = null;
async function cleanUp() {
  if (browser !== null) {
    const chromium = browser.process();
    await browser.close().catch(() => chromium?.kill('SIGKILL'));
    browser = null;
  }
  if (server !== null) {
    server.closeAllConnections();
    await new Promise((done) => server.close(done));
    server = null;
  }
  fs.rmSync(work, { recursive: true, force: true });
}
for (const signal of ['SIGINT', 'SIGTERM']) {
  process.on(signal, () => cleanUp().finally(() => process.exit(1)));
}

try {
  server = await startServer(site);
  const args = [
    '--headless=new', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
  ];
  // Root has no user namespace sandbox for Chromium to drop into.
  if (process.getuid() === 0) args.push('--no-sandbox');
  browser = await puppeteer.launch({
    executablePath: process.env.VELMORA_CHROMIUM ?? '/usr/bin/chromium',
    headless: true,
    userDataDir: path.join(work, 'profile'),
    args,
  });
  const chromiumPid = browser.process().pid;
  const page = await browser.newPage();
  await page.setViewport({ width: 1000, height: 900 });
  const problems = [];
  page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
  const printed = [];
  page.on('console', (message) => {
    if (message.type() === 'error') problems.push(`console error: ${message.text()}`);
    if (message.type() === 'log') printed.push(message.text());
  });
  const session = await page.createCDPSession();
  await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });

  await page.goto(`http://127.0.0.1:${server.address().port}/`);
  const press = async (key) => {
    await page.keyboard.press(key);
    await sleep(120);  // a few frames
  };
  const click = async (id) => {
    await page.click(`#${id}`);
    await sleep(120);
  };

  await check('the first frame is drawn, the canvas has the keyboard', async () => {
    await page.waitForFunction(() => window.velmoraFirstFrameMs !== undefined, { timeout: 30000 });
    const firstFrame = await page.evaluate(() => window.velmoraFirstFrameMs);
    console.log(`     first frame ${firstFrame.toFixed(0)} ms after the page's navigation began`);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'canvas');
  });

  await check('the caption reaches FPS near 60', async () => {
    await sleep(2000);
    const rates = [];
    for (let i = 0; i < 6; ++i) {
      const title = await page.title();
      assert.match(title, /^FPS: \d+(\.\d+)?$/);
      rates.push(Number(title.slice(5)));
      await sleep(400);
    }
    rates.sort((a, b) => a - b);
    const median = rates[3];
    console.log(`     caption rates ${rates.join(', ')}`);
    assert.ok(median > 50 && median < 70, `median ${median}`);
  });

  await check('the canvas shows background, grid, red springs, yellow dots and one white dot', async () => {
    const frame = await canvasPixels(page);
    assert.ok(count(frame, kBackground) > frame.width * frame.height / 2, 'background');
    assert.ok(count(frame, kGrey) > 500, 'grid');
    assert.ok(count(frame, kRed) > 1000, 'springs');
    assert.ok(count(frame, kYellow) > 1000, 'dots');
    const white = spot(frame, kWhite);
    assert.ok(white.n > 10 && white.width < 20 && white.height < 20, `white ${JSON.stringify(white)}`);
  });

  await check('p pauses (the caption says so) and r puts back the stored first picture to the bit', async () => {
    await press('p');
    assert.match(await page.title(), /^FPS: \S+ \(paused\)$/);
    await press('r');
    const frame = await canvasPixels(page);
    const stored = decodePng(fs.readFileSync(path.join(source, 'tests/gfx/reference/build_positions.png')));
    assert.equal(differingPixels(frame, stored), 0, 'pixels differ from build_positions.png');
    await sleep(300);
    assert.equal(differingPixels(await canvasPixels(page), frame), 0, 'the paused picture moved');
  });

  const groups = [
    ['orbit', ['d', 's', 'NumpadDecimal', 'Numpad0']],
    ['zoom', ['a', 'q', 'NumpadAdd', 'NumpadSubtract']],  // puppeteer's '-' is the keypad's
    ['target', ['Numpad4', 'Numpad6', 'Numpad8', 'Numpad2']],
    ['select a particle', ['1', '2']],
    ['space', ['Space']],
    ['push', ['ArrowUp', 'ArrowDown', 'ArrowRight', 'ArrowLeft', 'PageUp', 'PageDown']],
    ['reset', ['r']],
  ];
  for (const [group, keys] of groups) {
    await check(`${group} (${keys.join(', ')}) changes the paused picture`, async () => {
      if (group === 'reset') await press('ArrowUp');
      for (const key of keys) {
        const before = await canvasPixels(page);
        await press(key);
        assert.ok(differingPixels(before, await canvasPixels(page)) > 0, `${key} changed nothing`);
      }
    });
  }

  await check('a held key acts once, as natively', async () => {
    const before = await canvasPixels(page);
    await page.keyboard.down('q');
    for (let i = 0; i < 3; ++i) await page.keyboard.down('q');  // the browser's repeats
    await sleep(120);
    await page.keyboard.up('q');
    await press('a');
    assert.equal(differingPixels(before, await canvasPixels(page)), 0, 'q acted more than once');
  });

  // The cyan spring may lie under others: ten springs on it shows, and ten
  // back is the picture it was.
  await check('select a spring (4, 5) moves the cyan spring and back', async () => {
    const before = await canvasPixels(page);
    for (let i = 0; i < 10; ++i) await press('4');
    assert.ok(differingPixels(before, await canvasPixels(page)) > 0, '4 changed nothing');
    for (let i = 0; i < 10; ++i) await press('5');
    assert.equal(differingPixels(before, await canvasPixels(page)), 0, '5 did not go back');
  });

  // A free particle (white: particle 1, after particle 0, a pinned corner)
  // pushed up 6 units: how far it has come back after a few single steps,
  // which the springs' pull, in proportion to their stiffness, brings about.
  await press('r');
  if (spot(await canvasPixels(page), kWhite).n === 0) await press('Space');
  await press('Space');
  await press('1');
  const comeBack = async (keysFirst) => {
    await press('r');
    for (const key of keysFirst) await press(key);
    for (let i = 0; i < 3; ++i) await press('ArrowUp');
    const pushed = spot(await canvasPixels(page), kWhite);
    for (let i = 0; i < 4; ++i) await press('o');
    return spot(await canvasPixels(page), kWhite).y - pushed.y;
  };
  await check('o steps once while paused; - softens the springs, = stiffens them, r undoes both', async () => {
    const normal = await comeBack([]);
    const slack = await comeBack(['Minus', 'Minus', 'Minus', 'Minus']);
    const reset = await comeBack([]);
    const restored = await comeBack(['Minus', 'Minus', 'Minus', 'Minus', 'Equal', 'Equal', 'Equal', 'Equal']);
    console.log(`     white dot back by ${normal.toFixed(1)} px, ${slack.toFixed(1)} without ` +
                `springs, ${reset.toFixed(1)} after r, ${restored.toFixed(1)} with them stiffened again`);
    // Each step's factor is the frame rate of its frame, which wavers by a few
    // percent in a browser: the same stiffness comes back within a quarter.
    const near = (a, b) => Math.abs(a - b) < b / 4;
    assert.ok(normal > 4, 'the steps did not move it');
    assert.ok(slack < normal / 2, '- did not soften the springs');
    assert.ok(near(reset, normal), 'r did not give the springs back their stiffness');
    assert.ok(near(restored, normal), '= did not stiffen them again');
  });

  await check('3 unpins the two corners and the body falls; pinned it hangs', async () => {
    const fall = async (keysFirst) => {
      await press('r');
      for (const key of keysFirst) await press(key);
      const before = spot(await canvasPixels(page), kYellow).y;
      await press('p');
      await sleep(700);
      await press('p');
      return spot(await canvasPixels(page), kYellow).y - before;
    };
    // Space from particle 1 selects particle 0, then the other corner; a
    // reset pins both again.
    const hanging = await fall([]);
    const falling = await fall(['Space', '3', 'Space', '3']);
    console.log(`     dots moved ${hanging.toFixed(1)} px pinned, ${falling.toFixed(1)} px unpinned`);
    assert.ok(falling > hanging + 20, 'the unpinned body did not fall');
    await press('r');
  });

  // A page's second download waits for the person to allow several: the
  // button's is seen in the line the program prints.
  await check('F12 saves the picture as a velmora-….png download, and so does its button', async () => {
    const shown = await canvasPixels(page);
    await press('F12');
    const deadline = Date.now() + 10000;
    let names = [];
    while (Date.now() < deadline && names.length === 0) {
      names = fs.readdirSync(downloads).filter((name) => name.endsWith('.png'));
      await sleep(100);
    }
    assert.equal(names.length, 1, `downloads: ${names.join(', ')}`);
    assert.match(names[0], /^velmora-\d{4}-\d\d-\d\d_\d\d-\d\d-\d\d\.png$/);
    const saved = decodePng(fs.readFileSync(path.join(downloads, names[0])));
    assert.equal(saved.width, 800);
    assert.equal(saved.height, 600);
    assert.equal(differingPixels(saved, shown), 0, `${names[0]} is not the picture shown`);
    await click('screenshot-button');
    const said = printed.filter((line) => line.startsWith('velmora: screenshot saved as velmora-'));
    assert.equal(said.length, 2, said.join('\n'));
    assert.equal(said[0], `velmora: screenshot saved as ${names[0]}`);
  });

  await check('F1 and its button show and hide the key panel with the native rows', async () => {
    const panelShown = () => page.evaluate(() => !document.getElementById('key-panel').hidden);
    await press('F1');
    assert.ok(await panelShown(), 'F1 did not show it');
    const rows = await page.$$eval('#key-rows tr', (trs) =>
      trs.map((tr) => [...tr.cells].map((cell) => cell.textContent)));
    assert.deepEqual(rows, nativeKeyRows());
    assert.ok(await page.evaluate(() => !document.getElementById('key-panel-paused').hidden),
      'no paused line while paused');
    await press('F1');
    assert.ok(!(await panelShown()), 'F1 did not hide it');
    await click('keys-button');
    assert.ok(await panelShown(), 'the button did not show it');
    await click('keys-button');
    assert.ok(!(await panelShown()), 'the button did not hide it');
  });

  await check('Escape ends the loop and the page says so', async () => {
    await press('p');
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => window.velmoraExitStatus !== undefined, { timeout: 5000 });
    assert.equal(await page.evaluate(() => window.velmoraExitStatus), 0);
    assert.match(await page.$eval('#status', (p) => p.textContent), /ended.*Reload the page/);
    const title = await page.title();
    await sleep(300);
    assert.equal(await page.title(), title, 'the caption still changes');
  });

  await check('no page error and no console error', async () => {
    assert.deepEqual(problems, []);
  });

  await cleanUp();
  await check('nothing is left running', async () => {
    assert.throws(() => process.kill(chromiumPid, 0), { code: 'ESRCH' });
    assert.ok(!fs.existsSync(work));
  });
} catch (error) {
  failures.push(`the run itself: ${error.stack}`);
  console.log(`FAIL ${error.stack}`);
} finally {
  await cleanUp();
}
if (failures.length !== 0) {
  console.log(`${failures.length} check(s) failed`);
  process.exit(1);
}
console.log('all checks passed');
