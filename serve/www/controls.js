// controls.js - the map's own controls: the slab (its height above the
// mid-plane and its thickness, which the star tiles show), the legend of
// what the map draws, and the list of result layers, each with a clear button.

/* global L */
import { classColour } from './words.js';
import { el } from './panel.js';

export const SLAB = { thickness: 20, min: 2, max: 200, maxHeight: 15000 };
// The 3D view's radius, light years: the first one and the largest.
export const SPACE = { maxRadius: 50, radius: 20 };

const round1 = v => Math.round(v * 10) / 10;

// The slab control. slab: {height, thickness} (the page's, changed in
// place); onChange() after each change the user makes.
export function slabControl(map, slab, onChange) {
  const height = el('input', { id: 'slab-height', type: 'number', step: '1', 'aria-label': 'Slab centre height (ly)' });
  const thick = el('input', { id: 'slab-thickness', type: 'range', min: String(SLAB.min), max: String(SLAB.max),
                              step: '1', 'aria-label': 'Slab thickness (ly)' });
  const thickText = el('span', { id: 'slab-thickness-text' });
  const range = el('div', { id: 'slab-range', class: 'hint' });
  const set = (h, t) => {
    slab.height = round1(Math.max(-SLAB.maxHeight, Math.min(SLAB.maxHeight, h)));
    slab.thickness = Math.round(Math.max(SLAB.min, Math.min(SLAB.max, t)));
    show();
    onChange();
  };
  const move = dir => () => set(slab.height + dir * slab.thickness / 2, slab.thickness);
  const box = el('div', { id: 'slab', class: 'map-box' },
    el('div', { class: 'row' }, el('b', null, 'Slab'), ' centre z ',
      el('button', { type: 'button', id: 'slab-down', title: 'Move the slab down by half its thickness',
                     onclick: move(-1) }, '▼'),
      height,
      el('button', { type: 'button', id: 'slab-up', title: 'Move the slab up by half its thickness',
                     onclick: move(1) }, '▲'), ' ly'),
    el('div', { class: 'row' }, 'thickness ', thick, ' ', thickText),
    range);
  height.addEventListener('change', () => { if (isFinite(+height.value)) set(+height.value, slab.thickness); });
  thick.addEventListener('input', () => { thickText.textContent = `${thick.value} ly`; });
  thick.addEventListener('change', () => set(slab.height, +thick.value));
  function show() {
    height.value = String(slab.height);
    thick.value = String(slab.thickness);
    thickText.textContent = `${slab.thickness} ly`;
    const lo = round1(slab.height - slab.thickness / 2), hi = round1(slab.height + slab.thickness / 2);
    range.textContent = `stars with z from ${lo} to ${hi} ly; zoom in for single systems`;
  }
  const Ctl = L.Control.extend({
    options: { position: 'topleft' },
    onAdd() { L.DomEvent.disableClickPropagation(box); L.DomEvent.disableScrollPropagation(box); return box; },
  });
  new Ctl().addTo(map);
  show();
  return { show };
}

// The legend: star colours by class, dot sizes by stars, the rings.
export function legendControl(map) {
  const dot = (colour, r, ring) => el('span', { class: 'dot', style:
    `width:${2 * r}px;height:${2 * r}px;background:${colour};${ring ? `box-shadow:0 0 0 2px #05070f,0 0 0 3px ${ring}` : ''}` });
  const classes = ['O', 'B', 'A', 'F', 'G', 'K', 'M', 'Nebula', 'Pulsar', 'Black hole', 'Quasar', 'Ion storms', 'Space Rift'];
  const body = el('div', { class: 'legend-body' },
    el('div', { class: 'legend-head' }, 'primary star'),
    el('div', { class: 'legend-classes' }, ...classes.map(c => el('span', { class: 'key' }, dot(classColour(c), 4), c))),
    el('div', { class: 'legend-head' }, 'stars in the system'),
    el('div', null, ...[1, 2, 3].map(n => el('span', { class: 'key' }, dot('#8f98b8', 2 + n), String(n)))),
    el('div', { class: 'hint' }, 'a habitable world is named on hover'),
    el('div', { class: 'legend-head' }, 'marks'),
    el('div', null, el('span', { class: 'key' }, el('span', { class: 'ring', style: 'border-color:#ffd27a' }), 'open system'),
      el('span', { class: 'key' }, dot('#6fe39a', 4), 'near match'),
      el('span', { class: 'key' }, dot('#ffd27a', 4, '#ff9f43'), 'route stop')),
    el('div', { class: 'hint' }, 'faded: outside the slab (its height shown on hover); the background: star density in the slab'));
  const box = el('details', { id: 'legend', class: 'map-box' }, el('summary', null, 'Legend'), body);
  if (window.innerWidth > 700) box.open = true;
  const Ctl = L.Control.extend({
    options: { position: 'bottomright' },
    onAdd() { L.DomEvent.disableClickPropagation(box); L.DomEvent.disableScrollPropagation(box); return box; },
  });
  new Ctl().addTo(map);
  return box;
}

// The result layers on the map, each with its clear button:
// set(name, label) shows one (or replaces its label), set(name, null) drops it.
export function layersControl(map, onClear) {
  const box = el('div', { id: 'layers', class: 'map-box', hidden: '' });
  const items = new Map();
  const Ctl = L.Control.extend({
    options: { position: 'topright' },
    onAdd() { L.DomEvent.disableClickPropagation(box); return box; },
  });
  new Ctl().addTo(map);
  function set(name, label) {
    if (items.has(name)) { items.get(name).remove(); items.delete(name); }
    if (label) {
      const row = el('div', { class: 'layer', 'data-layer': name }, label, ' ',
        el('button', { type: 'button', class: `clear clear-${name}`, title: `Clear the ${name} layer`,
                       onclick: () => onClear(name) }, '✕ clear'));
      items.set(name, row);
      box.append(row);
    }
    box.hidden = !items.size;
  }
  return { set };
}
