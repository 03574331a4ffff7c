// space_scene.js - the 3D view's scene in three.js (the global THREE of
// Debian's build): the systems as one Points object coloured by class and
// sized by stars, the distance rings round the centre, the galactic
// mid-plane, the route's line and stops, and the pick of the point under
// the pointer among all of them in one pass.

/* global THREE */
import { kindColour, starDescription } from './words.js';

// Pixels across a system's dot: by its stars, larger for the bright kinds.
const SIZE_BY = { giant: 1.3, supergiant: 1.6, hypergiant: 1.9, 'white dwarf': 0.8 };
export const dotSize = (kind, stars) => (2.5 + 1.2 * stars) * (SIZE_BY[starDescription(kind)] || 1);

const VERTEX = `
attribute float size;
attribute vec3 tint;
uniform float scale;
varying vec3 vTint;
void main() {
  vTint = tint;
  gl_PointSize = size * scale;
  gl_Position = projectionMatrix * modelViewMatrix * vec4(position, 1.0);
}`;

// A round dot, brighter in the middle.
const FRAGMENT = `
varying vec3 vTint;
void main() {
  float r = length(gl_PointCoord - vec2(0.5));
  if (r > 0.5) discard;
  gl_FragColor = vec4(vTint * (1.0 - 0.6 * r), 1.0);
}`;

const colourOf = css => new THREE.Color(css);

// A set of points as columns: {code: [...], pos: Float32Array (x, y, z in
// light years from the centre), and per set kind, stars, distance or jump}.
// colourFn(i) and sizeFn(i) give each point's colour and pixels.
function pointsObject(set, colourFn, sizeFn) {
  const n = set.code.length, pos = set.pos;
  const tint = new Float32Array(3 * n), size = new Float32Array(n);
  for (let i = 0; i < n; i++) {
    const c = colourFn(i);
    tint[3 * i] = c.r; tint[3 * i + 1] = c.g; tint[3 * i + 2] = c.b;
    size[i] = sizeFn(i);
  }
  const g = new THREE.BufferGeometry();
  g.setAttribute('position', new THREE.BufferAttribute(pos, 3));
  g.setAttribute('tint', new THREE.BufferAttribute(tint, 3));
  g.setAttribute('size', new THREE.BufferAttribute(size, 1));
  const m = new THREE.ShaderMaterial({ vertexShader: VERTEX, fragmentShader: FRAGMENT,
                                       uniforms: { scale: { value: window.devicePixelRatio || 1 } } });
  return { object: new THREE.Points(g, m), pos, size };
}

function lines(segments, colour, opacity) {
  const g = new THREE.BufferGeometry();
  g.setAttribute('position', new THREE.BufferAttribute(new Float32Array(segments), 3));
  return new THREE.LineSegments(g, new THREE.LineBasicMaterial({ color: colour, transparent: opacity < 1, opacity }));
}

// A round number of light years near r/4 for the rings' step.
export function ringStep(r) {
  const raw = r / 4, p = Math.pow(10, Math.floor(Math.log10(raw)));
  return [1, 2, 5, 10].map(m => m * p).find(s => s >= raw * 0.75) || raw;
}

function circle(out, r, z, n = 96) {
  for (let i = 0; i < n; i++) {
    const a = (2 * Math.PI * i) / n, b = (2 * Math.PI * (i + 1)) / n;
    out.push(r * Math.cos(a), r * Math.sin(a), z, r * Math.cos(b), r * Math.sin(b), z);
  }
}

// data: {radius, systems: a set with kind, stars and distance (the centre
// first, at 0), zCentre (its height above the mid-plane, ly), towardCentre
// ([x, y] unit vector to the galaxy's centre), route: a set with jump, or
// null, matches: a set or null}.
// Returns {scene, labels: [{at: [x, y, z], text, cls}], pickables}.
export function buildScene(data) {
  const scene = new THREE.Scene();
  const R = data.radius;
  const S = data.systems, colours = new Map();
  const colour = k => colours.get(k) || colours.set(k, colourOf(kindColour(k))).get(k);
  // Dots smaller where there are tens of thousands, so the nearer ones do not hide the rest.
  const shrink = Math.min(1, Math.max(0.6, Math.sqrt(10000 / S.code.length)));
  const sys = pointsObject(S, i => colour(S.kind[i]), i => shrink * dotSize(S.kind[i], S.stars[i]));
  scene.add(sys.object);
  const labels = [];

  // Distance rings in the plane through the centre (parallel to the
  // galaxy's), with spokes every 30 degrees and a line up and down.
  const step = ringStep(R), grid = [];
  for (let r = step; r <= R + 1e-9; r += step) {
    circle(grid, r, 0);
    labels.push({ at: [r * Math.SQRT1_2, -r * Math.SQRT1_2, 0], text: `${+r.toFixed(3)} ly`, cls: 'ring-label' });
  }
  for (let i = 0; i < 12; i++) {
    const a = (Math.PI * i) / 6;
    grid.push(0, 0, 0, R * Math.cos(a), R * Math.sin(a), 0);
  }
  grid.push(0, 0, -R, 0, 0, R);
  scene.add(lines(grid, 0x56648f, 1));

  // Toward the galaxy's centre, in the same plane.
  const t = data.towardCentre;
  scene.add(lines([0, 0, 0, t[0] * R * 1.1, t[1] * R * 1.1, 0], 0x8f98b8, 1));
  labels.push({ at: [t[0] * R * 1.15, t[1] * R * 1.15, 0], text: 'to the galactic centre', cls: 'axis-label' });

  // The galaxy's mid-plane (z = 0): a square grid under (or over) the centre.
  const zp = -data.zCentre, half = R, n = 8, plane = [];
  for (let i = 0; i <= n; i++) {
    const v = -half + (2 * half * i) / n;
    plane.push(v, -half, zp, v, half, zp, -half, v, zp, half, v, zp);
  }
  scene.add(lines(plane, 0x2f6f8f, 0.7));
  const sheet = new THREE.Mesh(new THREE.PlaneBufferGeometry(2 * half, 2 * half),
    new THREE.MeshBasicMaterial({ color: 0x2f6f8f, transparent: true, opacity: 0.08, side: THREE.DoubleSide,
                                  depthWrite: false }));
  sheet.position.set(0, 0, zp);
  scene.add(sheet);
  const where = Math.abs(zp) < 0.05 ? 'here' : `${Math.abs(zp).toFixed(1)} ly ${zp < 0 ? 'below' : 'above'}`;
  labels.push({ at: [-half, half, zp], text: `galactic mid-plane (${where})`, cls: 'plane-label' });

  const pickables = [{ set: S, size: sys.size, kind: 'system' }];

  if (data.matches && data.matches.code.length) {
    const m = pointsObject(data.matches, () => colourOf('#6fe39a'), () => 12);
    m.object.material.fragmentShader = `
varying vec3 vTint;
void main() {
  float r = length(gl_PointCoord - vec2(0.5));
  if (r > 0.5 || r < 0.34) discard;
  gl_FragColor = vec4(vTint, 1.0);
}`;
    scene.add(m.object);
  }

  const route = data.route;
  if (route && route.code.length) {
    const seg = [], p = route.pos, n = route.code.length;
    for (let i = 1; i < n; i++) {
      const a = [p[3 * i - 3], p[3 * i - 2], p[3 * i - 1]], b = [p[3 * i], p[3 * i + 1], p[3 * i + 2]];
      seg.push(...a, ...b);
      if (n <= 61) {
        labels.push({ at: [(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2],
                      text: `${route.jump[i].toFixed(2)} ly`, cls: 'jump-label' });
      }
    }
    scene.add(lines(seg, 0xff9f43, 1));
    for (const [i, words] of [[0, 'from'], [n - 1, 'to']]) {
      labels.push({ at: [p[3 * i], p[3 * i + 1], p[3 * i + 2]], text: `${words} ${route.code[i]}`, cls: 'stop-label' });
    }
    const stops = pointsObject(route, () => colourOf('#ffd27a'), () => 9);
    scene.add(stops.object);
    pickables.unshift({ set: route, size: stops.size, kind: 'stop' });
  }
  return { scene, labels, pickables };
}

// Screen position of a point, or null behind the camera: [x, y, depth].
export function project(m, x, y, z, w, h) {
  const e = m.elements;
  const cw = e[3] * x + e[7] * y + e[11] * z + e[15];
  if (cw <= 1e-6) return null;
  const cx = (e[0] * x + e[4] * y + e[8] * z + e[12]) / cw;
  const cy = (e[1] * x + e[5] * y + e[9] * z + e[13]) / cw;
  return [(cx * 0.5 + 0.5) * w, (0.5 - cy * 0.5) * h, cw];
}

// The point under the screen point (px, py) (route stops first, then
// systems): the nearest dot within its radius plus a few pixels, nearer
// the camera on a tie. m: projection times view matrix.
export function pickAt(pickables, m, w, h, px, py) {
  const e = m.elements;
  for (const p of pickables) {
    let best = -1, bestD = Infinity, bestW = Infinity;
    const pos = p.set.pos, n = p.set.code.length;
    for (let i = 0; i < n; i++) {
      const x = pos[3 * i], y = pos[3 * i + 1], z = pos[3 * i + 2];
      const cw = e[3] * x + e[7] * y + e[11] * z + e[15];
      if (cw <= 1e-6) continue;
      const sx = ((e[0] * x + e[4] * y + e[8] * z + e[12]) / cw * 0.5 + 0.5) * w - px;
      const sy = (0.5 - (e[1] * x + e[5] * y + e[9] * z + e[13]) / cw * 0.5) * h - py;
      const d = sx * sx + sy * sy, reach = p.size[i] / 2 + 4;
      if (d > reach * reach) continue;
      if (d < bestD - 1 || (Math.abs(d - bestD) <= 1 && cw < bestW)) { best = i; bestD = d; bestW = cw; }
    }
    if (best >= 0) return { set: p.set, i: best, kind: p.kind };
  }
  return null;
}
