// points.js - many systems on one canvas over the map: the near matches or
// the stops of a route (with the line between them), drawn in one pass
// however many there are, with a tooltip and a click found through a grid
// of the drawn points instead of one DOM element each (mapview.js's
// pointer asks each layer's pick).

/* global L */
import { TILES } from './mapview.js';

const CELL = 16;  // pixels of a hit-test cell

// points: [{code, x, y, z, text}] in light years; opts: {colour, fill, radius,
// line (join the points in order), inSlab(z) -> bool, name}.
export const PointsLayer = L.Layer.extend({
  initialize(points, opts) {
    this._points = points;
    this._opts = opts;
    this._drawn = [];   // [point, x, y] of the last drawing
    this._grid = null;  // cell -> indices into _drawn, made on the first pick after a drawing
    this._frameAsked = 0;
  },

  onAdd(map) {
    this._canvas = L.DomUtil.create('canvas', `points-layer ${this._opts.name || ''}`);
    this._canvas.style.pointerEvents = 'none';
    map.getPanes().overlayPane.appendChild(this._canvas);
    map.on('moveend zoomend resize viewreset', this.redraw, this);
    map.on('zoomstart', this._hide, this);
    this._draw();
  },

  onRemove(map) {
    map.off('moveend zoomend resize viewreset', this.redraw, this);
    map.off('zoomstart', this._hide, this);
    cancelAnimationFrame(this._frameAsked);
    this._frameAsked = 0;
    L.DomUtil.remove(this._canvas);
  },

  count() { return this._points.length; },

  _hide() { this._canvas.style.visibility = 'hidden'; },

  // Pixels of a light year and the container pixel of (0, 0) at this view.
  _frame() {
    const map = this._map;
    const o = map.latLngToContainerPoint(L.latLng(0, 0));
    return { s: 256 * Math.pow(2, map.getZoom()) / (2 * TILES.half), ox: o.x, oy: o.y };
  },

  // Drawn again at the next frame, once however many events ask for it (a
  // change of zoom fires three).
  redraw() {
    if (this._frameAsked || !this._map) return;
    this._frameAsked = requestAnimationFrame(() => { this._frameAsked = 0; this._draw(); });
  },

  _draw() {
    const map = this._map;
    if (!map) return;
    const size = map.getSize(), dpr = window.devicePixelRatio || 1;
    const c = this._canvas;
    c.width = Math.round(size.x * dpr);
    c.height = Math.round(size.y * dpr);
    c.style.width = `${size.x}px`;
    c.style.height = `${size.y}px`;
    L.DomUtil.setPosition(c, map.containerPointToLayerPoint([0, 0]));
    c.style.visibility = '';
    const ctx = c.getContext('2d');
    ctx.setTransform(dpr, 0, 0, dpr, 0, 0);
    const { s, ox, oy } = this._frame();
    const o = this._opts, r = o.radius || 5, pts = this._points;
    const px = p => ox + p.x * s, py = p => oy - p.y * s;
    if (o.line && pts.length > 1) {
      ctx.strokeStyle = o.colour;
      ctx.lineWidth = 3;
      ctx.beginPath();
      pts.forEach((p, i) => (i ? ctx.lineTo(px(p), py(p)) : ctx.moveTo(px(p), py(p))));
      ctx.stroke();
    }
    // Those in the slab on top, at full strength; the others faded below.
    // The dots are stamped into the pixels of one image, put on the canvas
    // at once: a canvas call per dot takes seconds for 73,193 of them. A
    // pixel already holding a dot's centre of the pass gets no other.
    // Dots of 2 pixels where thousands are in view, so that a crowd still
    // shows its gaps.
    const W = c.width, H = c.height;
    const img = ctx.createImageData(W, H), words = new Uint32Array(img.data.buffer);
    const dr = (pts.length > 3000 && this._crowded() ? 2 : r) * dpr;
    const stamps = [this._stamp(dr, o.colour, o.fill || o.colour, 0.35),
                    this._stamp(dr, o.colour, o.fill || o.colour, 1)];
    const used = new Uint8Array(W * H);
    const drawn = [];
    for (const pass of [0, 1]) {
      const stamp = stamps[pass];
      for (const p of pts) {
        if ((!o.inSlab || o.inSlab(p.z)) !== (pass === 1)) continue;
        const X = px(p), Y = py(p);
        if (X < -r || Y < -r || X > size.x + r || Y > size.y + r) continue;
        drawn.push(p, X, Y);
        const ix = Math.round(X * dpr), iy = Math.round(Y * dpr);
        if (ix >= 0 && iy >= 0 && ix < W && iy < H) {
          if (used[iy * W + ix] > pass) continue;
          used[iy * W + ix] = pass + 1;
        }
        for (let k = 0; k < stamp.length; k += 3) {
          const x = ix + stamp[k], y = iy + stamp[k + 1];
          if (x >= 0 && y >= 0 && x < W && y < H) words[y * W + x] = stamp[k + 2];
        }
      }
    }
    const dots = document.createElement('canvas');
    dots.width = W;
    dots.height = H;
    dots.getContext('2d').putImageData(img, 0, 0);
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.drawImage(dots, 0, 0);
    this._drawn = drawn;
    this._grid = null;
  },

  // True when more than 3000 points lie in view.
  _crowded() {
    const b = this._map.getBounds();
    let n = 0;
    for (const p of this._points) if (b.contains([p.y, p.x]) && ++n > 3000) return true;
    return false;
  },

  // The pixels of a dot of radius r (device pixels): [dx, dy, RGBA word, ...],
  // the fill at 70% inside, the rim in full, all times `alpha`.
  _stamp(r, colour, fill, alpha) {
    const rgb = hex => [1, 3, 5].map(i => parseInt(hex.slice(i, i + 2), 16));
    const word = ([R, G, B], a) => ((Math.round(a * 255) << 24) | (B << 16) | (G << 8) | R) >>> 0;
    const rim = word(rgb(colour), alpha), inner = word(rgb(fill), 0.7 * alpha);
    const out = [], R = Math.ceil(r + 1);
    for (let dy = -R; dy <= R; ++dy)
      for (let dx = -R; dx <= R; ++dx) {
        const d = Math.hypot(dx, dy);
        if (d <= r - 1) out.push(dx, dy, inner);
        else if (d <= r + 1) out.push(dx, dy, rim);
      }
    return out;
  },

  // The drawn point nearest the container pixel, within the radius and a
  // little: {code, x, y, text, d2} or null.
  pick(cp) {
    const d = this._drawn;
    if (!this._grid) {
      this._grid = new Map();
      for (let i = 0; i < d.length; i += 3) {
        const key = Math.floor(d[i + 1] / CELL) * 65536 + Math.floor(d[i + 2] / CELL);
        const cell = this._grid.get(key);
        if (cell) cell.push(i); else this._grid.set(key, [i]);
      }
    }
    const reach = (this._opts.radius || 5) + 3;
    let best = -1, bestD = reach * reach;
    const cx = Math.floor(cp.x / CELL), cy = Math.floor(cp.y / CELL);
    for (let i = cx - 1; i <= cx + 1; ++i)
      for (let j = cy - 1; j <= cy + 1; ++j)
        for (const k of this._grid.get(i * 65536 + j) || []) {
          const dx = d[k + 1] - cp.x, dy = d[k + 2] - cp.y, dd = dx * dx + dy * dy;
          if (dd <= bestD) { best = k; bestD = dd; }
        }
    return best < 0 ? null : { ...d[best], d2: bestD };
  },
});
