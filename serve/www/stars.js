// stars.js - the systems the star tiles draw, from each tile's JSON twin
// (tiles/Z/X/Y.json, same slab): what the pointer is over is found among
// the systems of the tiles round it, so every dot on the map is a system
// with a code, a class and a click, without a DOM element per star.

import { TILES } from './mapview.js';

export const SYSTEMS_ZOOM = 12;  // the first zoom whose tiles draw systems
const KEEP = 400;                // tile lists kept (least recently asked first out)

// onLost() when a list could not be fetched at all (the server gone).
export function tileStars(map, slabQuery, onLost) {
  const lists = new Map();  // url -> systems (or null while asked for)
  const stats = { asked: 0, loaded: 0 };

  const native = () => Math.min(map.getZoom(), TILES.maxNative);
  const urlOf = (z, x, y) => `api/v1/tiles/${z}/${x}/${y}.json${slabQuery()}`;

  function want(url) {
    if (lists.has(url)) {
      const v = lists.get(url);
      lists.delete(url);
      lists.set(url, v);  // most recent last
      return;
    }
    lists.set(url, null);
    stats.asked += 1;
    fetch(url).then(r => (r.ok ? r.json() : null)).then(j => {
      if (j && lists.has(url)) { lists.set(url, j.systems); stats.loaded += 1; }
      else lists.delete(url);
    }, () => { lists.delete(url); if (onLost) onLost(); });
    while (lists.size > KEEP) lists.delete(lists.keys().next().value);
  }

  // The lists of the tiles in view (and those round the view's edges).
  function refresh() {
    if (map.getZoom() < SYSTEMS_ZOOM) return;
    const z = native(), k = Math.pow(2, z - map.getZoom());
    const b = map.getPixelBounds(), last = (1 << z) - 1;
    const t = v => Math.min(last, Math.max(0, Math.floor(v * k / 256)));
    for (let y = t(b.min.y); y <= t(b.max.y); ++y)
      for (let x = t(b.min.x); x <= t(b.max.x); ++x) want(urlOf(z, x, y));
  }
  map.on('moveend zoomend', refresh);

  // The system whose dot is under the container pixel cp: {code, x, y, z,
  // class, stars, habitable, d2} or null.
  function pick(cp) {
    if (map.getZoom() < SYSTEMS_ZOOM) return null;
    const z = native(), up = Math.pow(2, map.getZoom() - z);
    const s = 256 * Math.pow(2, map.getZoom()) / (2 * TILES.half);
    const o = map.latLngToContainerPoint([0, 0]);
    const at = map.project(map.containerPointToLatLng(cp), z).divideBy(256);
    let best = null, bestD = Infinity;
    for (let y = Math.floor(at.y) - 1; y <= Math.floor(at.y) + 1; ++y)
      for (let x = Math.floor(at.x) - 1; x <= Math.floor(at.x) + 1; ++x) {
        const list = lists.get(urlOf(z, x, y));
        if (!list) continue;
        for (const sys of list) {
          const dx = o.x + sys.x * s - cp.x, dy = o.y - sys.y * s - cp.y, d = dx * dx + dy * dy;
          const reach = (2 + Math.min(sys.stars, 3)) * up + 3;
          if (d <= reach * reach && d < bestD) { best = sys; bestD = d; }
        }
      }
    return best && { ...best, d2: bestD };
  }

  // Every system of the loaded tiles in view (for the browser test).
  function shown() {
    const out = [];
    for (const list of lists.values()) if (list) out.push(...list);
    return out;
  }

  return { refresh, pick, shown, stats, clear: () => lists.clear() };
}
