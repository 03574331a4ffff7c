// space.js - the 3D view of a neighbourhood: the systems within a radius of
// one (the near answer) round it in space, with a route or near matches
// drawn in; turned with the mouse, touch or keys; a click opens a system in
// the panel. three.js is loaded the first time the view opens.

/* global THREE */
import { apiGet, errorParts } from './api.js';
import { el } from './panel.js';
import { kindColour, kindText } from './words.js';
import { buildScene, dotSize, pickAt, project } from './space_scene.js';
import { SPACE } from './controls.js';

const LY = 500;  // galaxy units to the light year

let three = null;  // the promise of the scripts loaded
function loadThree() {
  if (!three) {
    const script = src => new Promise((ok, fail) => {
      const s = document.createElement('script');
      s.src = src;
      s.onload = ok;
      s.onerror = () => fail(new Error('The 3D view could not load three.js from the server.'));
      document.head.append(s);
    });
    three = script('three/three.min.js').then(() => script('three/OrbitControls.js'));
    three.catch(() => { three = null; });
  }
  return three;
}

const view = { box: null, open: null };  // the overlay, and the view shown in it

// The overlay, made once: a bar (what is shown, the radius, reset, close),
// the canvas, the labels, the tooltip, the legend and the keys' hint. Its
// buttons act on the view open at the time (view.actions).
function overlay() {
  if (view.box) return view.box;
  const radius = el('input', { id: 'space-radius', type: 'number', min: '0.5', max: String(SPACE.maxRadius),
                               step: 'any', 'aria-label': 'Radius (ly)' });
  const box = el('div', { id: 'space', hidden: '' },
    el('div', { id: 'space-stage' }),
    el('div', { id: 'space-bar', class: 'map-box' },
      el('b', null, '3D'), ' ', el('span', { id: 'space-title' }), ' ',
      el('form', { id: 'space-form' }, el('label', null, 'radius ', radius, ' ly'), ' ',
         el('button', { type: 'submit' }, 'Show')),
      el('button', { type: 'button', id: 'space-reset', title: 'Back to the first view (0)' }, '⟲'), ' ',
      el('button', { type: 'button', id: 'space-close', title: 'Close the 3D view (Esc)' }, '✕')),
    el('div', { id: 'space-labels' }),
    el('div', { id: 'space-tip', class: 'map-box', hidden: '' }),
    el('details', { id: 'space-legend', class: 'map-box', open: '' },
       el('summary', { onclick: ev => { ev.currentTarget.parentNode.dataset.toggled = '1'; } }, 'Legend'),
       el('div', { id: 'space-legend-body' })),
    el('div', { id: 'space-status', class: 'map-box' }),
    el('div', { id: 'space-hint', class: 'hint' },
       'drag: turn · right-drag or Shift-drag: move · wheel or pinch: zoom · arrows: turn · Shift+arrows: move · + −: zoom · 0: first view · Esc: close'));
  document.body.append(box);
  view.box = box;
  box.querySelector('#space-close').addEventListener('click', () => view.actions.close());
  box.querySelector('#space-reset').addEventListener('click', () => view.open && view.open.reset());
  box.querySelector('#space-form').addEventListener('submit', ev => {
    ev.preventDefault();
    const r = +radius.value;
    if (view.open && r > 0) view.actions.radius(Math.min(SPACE.maxRadius, r));
  });
  return box;
}

// The legend: each kind drawn with its count, the dot sizes, the marks.
function legend(S, route, matches) {
  const dot = (colour, px, ring) => el('span', { class: 'dot', style:
    `width:${px}px;height:${px}px;background:${ring ? 'transparent' : colour};${ring ? `border:2px solid ${colour}` : ''}` });
  const byKind = new Map(), counts = new Map();  // kinds that read the same (M main sequence) counted as one
  for (let i = 0; i < S.kind.length; i++) byKind.set(S.kind[i], (byKind.get(S.kind[i]) || 0) + 1);
  for (const [k, n] of byKind) {
    const t = kindText(k), had = counts.get(t);
    counts.set(t, { n: n + (had ? had.n : 0), colour: kindColour(k) });
  }
  const order = [...counts.keys()].sort((a, b) => counts.get(b).n - counts.get(a).n);
  const body = [el('div', { class: 'legend-head' }, 'primary star (systems)'),
    el('div', { class: 'legend-kinds' }, ...order.map(t => el('span', { class: 'key' },
      dot(counts.get(t).colour, 8), `${t} `, el('span', { class: 'hint' }, counts.get(t).n.toLocaleString('en'))))),
    el('div', { class: 'legend-head' }, 'stars in the system (giants larger, white dwarfs smaller)'),
    el('div', null, ...[1, 2, 3].map(n => el('span', { class: 'key' }, dot('#8f98b8', dotSize(5, n)), String(n))))];
  const marks = [el('span', { class: 'key' }, dot('#ffd27a', 12, true), 'centre')];
  if (matches) marks.push(el('span', { class: 'key' }, dot('#6fe39a', 12, true), 'near match'));
  if (route) marks.push(el('span', { class: 'key' }, dot('#ffd27a', 8), 'route stop, jump lengths on the line'));
  body.push(el('div', { class: 'legend-head' }, 'marks'), el('div', null, ...marks),
    el('div', { class: 'hint' }, 'rings: distance from the centre in its plane, parallel to the galaxy\'s; blue grid: the galactic mid-plane'));
  return body;
}

// The shown view of data (see buildScene) in the stage: its renderer,
// camera and controls, drawn when something moves.
function stageView(data, actions) {
  const stage = view.box.querySelector('#space-stage');
  const tip = view.box.querySelector('#space-tip');
  const labelBox = el('div', { class: 'space-view-labels' });
  view.box.querySelector('#space-labels').append(labelBox);
  // One renderer (and its WebGL context and compiled shaders) for every view.
  if (!view.renderer) {
    const r = new THREE.WebGLRenderer({ antialias: false });
    r.setPixelRatio(window.devicePixelRatio || 1);
    r.setClearColor(0x02030a);
    r.domElement.tabIndex = 0;
    r.domElement.setAttribute('aria-label', '3D view of the neighbourhood');
    stage.replaceChildren(r.domElement);
    view.renderer = r;
  }
  const renderer = view.renderer;
  const off = new AbortController(), on = { signal: off.signal };  // this view's listeners
  const { scene, labels, pickables } = buildScene(data);
  const R = data.radius;
  const camera = new THREE.PerspectiveCamera(50, 1, R / 1000, R * 100);
  camera.up.set(0, 0, 1);
  const controls = new THREE.OrbitControls(camera, renderer.domElement);
  controls.enableKeys = false;  // the keys below turn as well as move
  controls.screenSpacePanning = true;
  controls.minDistance = R / 50;
  controls.maxDistance = R * 20;
  const home = () => {
    camera.position.set(R * 2, -R * 2, R * 1.3);
    controls.target.set(0, 0, 0);
    controls.update();
  };

  const labelEls = labels.map(l => {
    const e = el('span', { class: `space-label ${l.cls}` }, l.text);
    labelBox.append(e);
    return e;
  });
  const centreRing = el('span', { class: 'space-ring centre' });
  const pickRing = el('span', { class: 'space-ring pick', hidden: '' });
  labelBox.append(centreRing, pickRing);
  let picked = null;  // the open system's place, ringed

  const matrix = new THREE.Matrix4();
  let frame = 0, size = [1, 1];
  const placeAt = (e, p) => {
    const s = project(matrix, p[0], p[1], p[2], size[0], size[1]);
    e.hidden = !s;
    if (s) e.style.transform = `translate(${s[0].toFixed(1)}px, ${s[1].toFixed(1)}px)`;
  };
  function render() {
    frame = 0;
    const t = performance.now();
    renderer.render(scene, camera);
    if (!view.frames) view.renderMs = performance.now() - t;
    matrix.multiplyMatrices(camera.projectionMatrix, camera.matrixWorldInverse);
    labels.forEach((l, i) => placeAt(labelEls[i], l.at));
    placeAt(centreRing, [0, 0, 0]);
    if (picked) placeAt(pickRing, picked); else pickRing.hidden = true;
    view.frames += 1;
  }
  const draw = () => { if (!frame) frame = requestAnimationFrame(render); };
  function resize() {
    const w = stage.clientWidth || 1, h = stage.clientHeight || 1;
    const key = view.box.querySelector('#space-legend');
    if (!key.dataset.toggled) key.open = w > 1000;  // open where it leaves room for the view
    size = [w, h];
    renderer.setSize(w, h, false);
    camera.aspect = w / h;
    camera.updateProjectionMatrix();
    draw();
  }
  controls.addEventListener('change', draw);
  const watch = new ResizeObserver(resize);  // the window, and the panel opened or closed
  watch.observe(stage);
  off.signal.addEventListener('abort', () => watch.disconnect());

  // The pointer: the system under it named, a click opens it.
  const at = ev => {
    const r = renderer.domElement.getBoundingClientRect();
    return [ev.clientX - r.left, ev.clientY - r.top];
  };
  const pick = xy => pickAt(pickables, matrix, size[0], size[1], xy[0], xy[1]);
  const describe = ({ set: s, i, kind }) => {
    if (kind === 'stop') {
      const d = Math.hypot(s.pos[3 * i], s.pos[3 * i + 1], s.pos[3 * i + 2]);
      return `${i}. ${s.code[i]} · jump ${s.jump[i].toFixed(2)} ly · ${d.toFixed(2)} ly from the centre`;
    }
    return `${s.code[i]} · ${kindText(s.kind[i])} · ${s.stars[i]} star${s.stars[i] > 1 ? 's' : ''} · ` +
           `${i ? s.distance[i].toFixed(2) + ' ly away' : 'the centre'}`;
  };
  let down = null;
  renderer.domElement.addEventListener('pointerdown', ev => { down = at(ev); }, on);
  renderer.domElement.addEventListener('pointermove', ev => {
    const xy = at(ev);
    const p = down ? null : pick(xy);
    renderer.domElement.classList.toggle('on-star', !!p);
    tip.hidden = !p;
    if (!p) return;
    tip.textContent = describe(p);
    tip.dataset.code = p.set.code[p.i];
    const left = xy[0] > size[0] - 320;
    tip.style.transform = `translate(${left ? xy[0] - 14 : xy[0] + 14}px, ${xy[1] - 10}px)${left ? ' translateX(-100%)' : ''}`;
  }, on);
  renderer.domElement.addEventListener('pointerleave', () => { tip.hidden = true; }, on);
  renderer.domElement.addEventListener('pointerup', ev => {
    const xy = at(ev), d = down;
    down = null;
    if (!d || Math.hypot(xy[0] - d[0], xy[1] - d[1]) > 4 || ev.button !== 0) return;  // a drag
    const p = pick(xy);
    if (p) actions.select(p.set.code[p.i]);
  }, on);

  // Keys: arrows turn round the target, Shift+arrows move it, + - zoom.
  const spherical = new THREE.Spherical(), offset = new THREE.Vector3();
  function turn(dTheta, dPhi) {
    offset.copy(camera.position).sub(controls.target);
    // OrbitControls keeps its angles with y up; turn in that frame.
    const q = new THREE.Quaternion().setFromUnitVectors(camera.up, new THREE.Vector3(0, 1, 0));
    offset.applyQuaternion(q);
    spherical.setFromVector3(offset);
    spherical.theta += dTheta;
    spherical.phi = Math.max(0.01, Math.min(Math.PI - 0.01, spherical.phi + dPhi));
    offset.setFromSpherical(spherical).applyQuaternion(q.inverse());
    camera.position.copy(controls.target).add(offset);
    controls.update();
  }
  function move(dx, dy) {
    const d = camera.position.distanceTo(controls.target) * 0.1;
    const right = new THREE.Vector3().setFromMatrixColumn(camera.matrix, 0).multiplyScalar(dx * d);
    const up = new THREE.Vector3().setFromMatrixColumn(camera.matrix, 1).multiplyScalar(dy * d);
    camera.position.add(right).add(up);
    controls.target.add(right).add(up);
    controls.update();
  }
  function zoom(f) {
    offset.copy(camera.position).sub(controls.target).multiplyScalar(f);
    const len = Math.max(controls.minDistance, Math.min(controls.maxDistance, offset.length()));
    camera.position.copy(controls.target).add(offset.setLength(len));
    controls.update();
  }
  function key(ev) {
    const a = Math.PI / 24;
    const moves = { ArrowLeft: [-1, 0], ArrowRight: [1, 0], ArrowUp: [0, 1], ArrowDown: [0, -1] };
    if (moves[ev.key]) {
      const [x, y] = moves[ev.key];
      if (ev.shiftKey) move(x, y); else turn(-x * a, -y * a);
    } else if (ev.key === '+' || ev.key === '=') zoom(0.8);
    else if (ev.key === '-' || ev.key === '_') zoom(1.25);
    else if (ev.key === '0') home();
    else return false;
    return true;
  }

  home();
  resize();
  legendBox(legend(data.systems, data.route, data.matches));
  const S = data.systems;
  const placeOf = code => {
    for (const set of [S, data.route]) {
      const i = set ? set.code.indexOf(code) : -1;
      if (i >= 0) return [set.pos[3 * i], set.pos[3 * i + 1], set.pos[3 * i + 2]];
    }
    return null;
  };
  return {
    data, key, draw,
    reset: home,
    select(code) {
      picked = placeOf(code);
      draw();
    },
    // The screen place of the system `code` (for tests and links): [x, y] or null.
    screenOf(code) {
      const s = placeOf(code);
      const p = s && project(matrix, s[0], s[1], s[2], size[0], size[1]);
      return p ? [p[0], p[1]] : null;
    },
    // The systems drawn at their screen places: [{code, x, y, distance}].
    onScreen() {
      const out = [];
      for (let i = 0; i < S.code.length; i++) {
        const p = project(matrix, S.pos[3 * i], S.pos[3 * i + 1], S.pos[3 * i + 2], size[0], size[1]);
        if (p && p[0] >= 0 && p[1] >= 0 && p[0] < size[0] && p[1] < size[1])
          out.push({ code: S.code[i], x: p[0], y: p[1], distance: S.distance[i] });
      }
      return out;
    },
    // The code of the system at the screen point (x, y), or ''.
    codeAt(x, y) {
      const p = pick([x, y]);
      return p ? p.set.code[p.i] : '';
    },
    // The pixels of a frame drawn now that are not the background: [lit, all].
    pixels() {
      renderer.render(scene, camera);
      const gl = renderer.getContext(), w = gl.drawingBufferWidth, h = gl.drawingBufferHeight;
      const px = new Uint8Array(4 * w * h);
      gl.readPixels(0, 0, w, h, gl.RGBA, gl.UNSIGNED_BYTE, px);
      let lit = 0;
      for (let i = 0; i < px.length; i += 4) if (px[i] + px[i + 1] + px[i + 2] > 40) lit++;
      return [lit, w * h];
    },
    // Its listeners, labels and buffers gone (the renderer stays for the next).
    stop() {
      cancelAnimationFrame(frame);
      off.abort();
      controls.dispose();
      labelBox.remove();
      tip.hidden = true;
      scene.traverse(o => {
        if (o.geometry) o.geometry.dispose();
        if (o.material) o.material.dispose();
      });
    },
  };
}

function legendBox(kids) {
  view.box.querySelector('#space-legend-body').replaceChildren(...kids);
}

// A list of {code, pos (galaxy units), ...} as a set of columns (see
// space_scene.js) round the centre c: with the columns of extra, which
// more(set, i, item) fills.
function columns(list, c, more, extra) {
  const n = list.length, set = Object.assign({ code: new Array(n), pos: new Float32Array(3 * n) }, extra);
  for (let i = 0; i < n; i++) {
    const s = list[i];
    set.code[i] = s.code;
    for (let k = 0; k < 3; k++) set.pos[3 * i + k] = (s.pos[k] - c[k]) / LY;
    if (more) more(set, i, s);
  }
  return set;
}

// Opens (or replaces) the 3D view: what = {code, radius, route: [{code, pos,
// jump}] or null, matches: [{code, pos}] or null}; actions: {select(code),
// close(), radius(r)}. Resolves when it is drawn (or has said why not).
export async function openSpace(what, actions) {
  const box = overlay();
  view.actions = actions;
  box.hidden = false;
  document.body.classList.add('space-open');
  const status = box.querySelector('#space-status');
  const radius = Math.min(SPACE.maxRadius, what.radius);
  box.querySelector('#space-radius').value = String(radius);
  box.querySelector('#space-title').replaceChildren(
    what.route ? `a route of ${what.route.length - 1} jumps around ` : 'within ',
    what.route ? '' : `${radius} ly of `, el('span', { class: 'code' }, what.code));
  status.replaceChildren(el('span', { class: 'spin' }), `Finding the systems within ${radius} ly of ${what.code} …`);
  status.hidden = false;
  const token = {};
  view.token = token;
  view.t0 = performance.now();
  try {
    const [, near, centre] = await Promise.all([
      loadThree(),
      apiGet(`near/${encodeURIComponent(what.code)}`, { radius }, 60000),
      apiGet(`system/${encodeURIComponent(what.code)}`)]);
    if (view.token !== token) return;
    view.answered = performance.now() - view.t0;
    const c = near.pos, n = near.systems.length + 1;
    const systems = columns([{ code: centre.name, pos: c, primary: centre.star.kind[0], stars: centre.star.nstars,
                               distance: 0 }].concat(near.systems), c, (set, i, s) => {
      set.kind[i] = s.primary;
      set.stars[i] = s.stars;
      set.distance[i] = s.distance;
    }, { kind: new Uint8Array(n), stars: new Uint8Array(n), distance: new Float64Array(n) });
    const len = Math.hypot(c[0], c[1]) || 1;
    const data = {
      radius, systems, zCentre: c[2] / LY, towardCentre: [-c[0] / len, -c[1] / len],
      route: what.route ? columns(what.route, c, (set, i, s) => { set.jump[i] = s.jump; }, { jump: [] }) : null,
      matches: what.matches ? columns(what.matches, c) : null,
    };
    const old = view.open;  // stopped once the new one is drawn, which takes over its shaders
    view.frames = 0;
    view.builtMs = performance.now() - view.t0;
    view.open = stageView(data, actions);
    view.stagedMs = performance.now() - view.t0;
    status.textContent = `${n.toLocaleString('en')} systems within ${radius} ly of ${what.code}` +
      (data.route ? `; a route of ${data.route.code.length - 1} jumps` : '') +
      (data.matches ? `; ${data.matches.code.length.toLocaleString('en')} near matches` : '');
    // Drawn: the first frame is on the screen.
    await new Promise(ok => requestAnimationFrame(() => requestAnimationFrame(ok)));
    if (old) old.stop();
    view.drawnMs = performance.now() - view.t0;
    box.querySelector('#space-stage canvas').focus({ preventScroll: true });
  } catch (e) {
    if (view.token !== token) return;
    const p = errorParts(e);
    status.replaceChildren(el('span', { class: 'error' }, p.text), p.hint ? ` ${p.hint}` : '');
  }
}

export function closeSpace() {
  view.token = null;
  if (view.open) { view.open.stop(); view.open = null; }
  if (view.box) view.box.hidden = true;
  document.body.classList.remove('space-open');
}

export const spaceOpen = () => !!(view.box && !view.box.hidden);

// Keys while the view is open (before the map's): true when used.
export function spaceKey(ev) {
  return !!(view.open && view.open.key(ev));
}

// Marks the system the panel shows.
export function spaceSelect(code) {
  if (view.open) view.open.select(code);
}

export const spaceState = view;
