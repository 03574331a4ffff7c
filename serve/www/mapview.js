// mapview.js - the slippy map of the galaxy: Leaflet on the server's tiles in
// a flat projection whose map units are light years (lng = x, lat = y), a
// scale bar in light years, the pointer's position, arrow keys that pan, and
// the tiles of the slab the page shows.

/* global L */
import { classColour } from './words.js';

// The tiles: z = 0 is one tile of the galaxy's whole square, each zoom level
// halves the side of a tile; tile y grows downwards (toward -y).
export const TILES = {
  half: 14946530 / 2 / 500,  // half the side of the root square, light years
  maxNative: 14,             // deepest zoom the server draws
  maxZoom: 16,
};

export function makeCrs(t) {
  const k = 256 / (2 * t.half);
  return L.extend({}, L.CRS.Simple, {
    transformation: new L.Transformation(k, 128, -k, 128),
  });
}

export const toLatLng = (x, y) => L.latLng(y, x);

// 12,000 for 12000: toLocaleString would load the locale's data on the first view.
const grouped = n => String(n).replace(/\B(?=(\d{3})+$)/g, ',');

// A scale bar whose length is a round number of light years.
const ScaleLy = L.Control.extend({
  options: { position: 'bottomleft', maxWidth: 140 },
  onAdd(map) {
    this._div = L.DomUtil.create('div', 'leaflet-control-scale');
    this._line = L.DomUtil.create('div', 'leaflet-control-scale-line', this._div);
    this._div.id = 'scale';
    map.on('zoomend moveend', this._update, this);
    this._map = map;
    this._update();
    return this._div;
  },
  onRemove(map) { map.off('zoomend moveend', this._update, this); },
  _update() {
    const m = this._map;
    const perPx = 1 / m.options.crs.scale(m.getZoom()) * (2 * TILES.half / 256);
    const max = perPx * this.options.maxWidth;
    const p10 = Math.pow(10, Math.floor(Math.log10(max)));
    const step = [5, 2, 1].map(f => f * p10).find(v => v <= max) || p10;
    this._line.style.width = `${Math.round(step / perPx)}px`;
    this._line.textContent = `${step >= 1 ? grouped(step) : +step.toPrecision(2)} ly`;
  },
});

// Tiles to ask for ahead, queued or not yet answered (the browser test waits for 0).
export const prefetch = { pending: 0 };

// Once a view's tiles are drawn, the tiles one zoom level inwards over the
// same view are asked for, two at a time, as the map would ask for them: a
// zoom step then finds them in the browser's cache (tiles are immutable).
// Not before the page's load event: images asked for earlier hold that event
// back, and the first view with it. A new view drops what has not been asked
// for yet.
function prefetchInward(map, layer, slabQuery) {
  let round = 0, queued = [];
  layer.on('load', () => {
    const mine = ++round;
    prefetch.pending -= queued.length;
    queued = [];
    const z = map.getZoom() + 1;
    if (z > TILES.maxNative) return;
    const mid = map.project(map.getCenter(), z), half = map.getSize().divideBy(2);
    const last = (1 << z) - 1, clamp = v => Math.min(last, Math.max(0, Math.floor(v / 256)));
    for (let y = clamp(mid.y - half.y); y <= clamp(mid.y + half.y); ++y)
      for (let x = clamp(mid.x - half.x); x <= clamp(mid.x + half.x); ++x)
        queued.push(`api/v1/tiles/${z}/${x}/${y}.png${slabQuery()}`);
    prefetch.pending += queued.length;
    const next = () => {
      if (mine !== round || !queued.length) return;
      const img = new Image();
      img.onload = img.onerror = () => { prefetch.pending -= 1; next(); };
      img.src = queued.shift();
    };
    const start = () => { next(); next(); };
    if (document.readyState === 'complete') start();
    else window.addEventListener('load', () => setTimeout(start), { once: true });
  });
}

// slabQuery() is the tiles' query ('' for the default slab, else
// '?height=..&thickness=..'); map.retile() asks for the tiles again after it
// changes. view: {x, y, z} to open at (light years, zoom), else the whole galaxy.
export function makeMap(div, onPointer, slabQuery, view) {
  const crs = makeCrs(TILES);
  const b = TILES.half;
  const map = L.map(div, {
    crs, minZoom: 0, maxZoom: TILES.maxZoom, zoomSnap: 1, zoomDelta: 1,
    center: view ? toLatLng(view.x, view.y) : [0, 0], zoom: view ? view.z : 2, keyboard: false, attributionControl: false,
    maxBounds: [[-1.2 * b, -1.2 * b], [1.2 * b, 1.2 * b]], maxBoundsViscosity: 0.8,
    fadeAnimation: false,
  });
  // The tiles' bounds a hair inside the square: rounding would otherwise
  // let Leaflet ask for the row of tiles just outside its edges.
  const e = b * (1 - 1e-9);
  const tiles = L.tileLayer(`api/v1/tiles/{z}/{x}/{y}.png${slabQuery()}`, {
    tileSize: 256, minZoom: 0, maxZoom: TILES.maxZoom, maxNativeZoom: TILES.maxNative,
    bounds: [[-e, -e], [e, e]], noWrap: true, keepBuffer: 1,
  }).addTo(map);
  prefetchInward(map, tiles, slabQuery);
  map.retile = () => tiles.setUrl(`api/v1/tiles/{z}/{x}/{y}.png${slabQuery()}`);
  new ScaleLy().addTo(map);
  map.on('mousemove', ev => onPointer(ev.latlng.lng, ev.latlng.lat));
  return map;
}

// Arrow keys pan the map by a third of its size (the page calls it for keys
// not meant for a field).
export function panKey(map, key) {
  const s = map.getSize(), d = { ArrowLeft: [-s.x / 3, 0], ArrowRight: [s.x / 3, 0],
                                  ArrowUp: [0, -s.y / 3], ArrowDown: [0, s.y / 3] }[key];
  if (!d) return false;
  map.panBy(d, { animate: false });
  return true;
}

// Markers of systems: [{code, x, y, cls?, text?}] as circles with tooltips.
export function systemMarkers(list, opts, onClick) {
  const layer = L.layerGroup();
  for (const s of list) {
    const m = L.circleMarker(toLatLng(s.x, s.y), {
      radius: opts.radius || 6, color: opts.color || '#6fe39a', weight: 2,
      fillColor: s.cls ? classColour(s.cls) : (opts.fill || '#6fe39a'), fillOpacity: 0.7,
      className: opts.className || '',
    });
    m.bindTooltip(s.text || s.code, { className: 'sys', direction: 'right', offset: [8, 0] });
    m.on('click', ev => { L.DomEvent.stopPropagation(ev); onClick(s.code); });
    m.addTo(layer);
  }
  return layer;
}
