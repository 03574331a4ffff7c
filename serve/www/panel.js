// panel.js - the system panel: code, stars, worlds in readable units, and
// the orbit view. Builds DOM from the system and objects answers.

import { starClass, worldType, isHabitable, classColour } from './words.js';
import { orbitView } from './orbits.js';

const AU = 149597870691;
const LY_UNITS = 500;  // galaxy units to the light year

export function el(tag, attrs, ...kids) {
  const e = document.createElement(tag);
  for (const [k, v] of Object.entries(attrs || {})) {
    if (k === 'class') e.className = v;
    else if (k.startsWith('on')) e.addEventListener(k.slice(2), v);
    else e.setAttribute(k, v);
  }
  for (const k of kids) if (k !== null && k !== undefined) e.append(k);
  return e;
}

const num = (v, d) => (+v).toLocaleString('en', { maximumFractionDigits: d, minimumFractionDigits: 0 });

function worldFacts(w, period, moon) {
  if (w.typ === 6 || w.typ === 19) {
    return `${moon ? num(w.orbk, 0) + ' thousand km' : num(w.orbm / AU, 2) + ' AU'} from its ${moon ? 'planet' : 'star'}`;
  }
  const parts = [
    moon ? `orbit ${num(w.orbk, 0)} thousand km` : `orbit ${num(w.orbm / AU, 2)} AU`,
    period ? `year ${num(period / 86400, 1)} days` : null,
    `${num(w.diam, 0)} km across`,
    `gravity ${num(w.grav, 2)} g`,
    `${num(w.press, 3)} atm`,
    `${w.temp} °C`,
    `day ${w.rot} h`,
    w.life ? `life level ${w.life}` : null,
  ];
  return parts.filter(Boolean).join(' · ');
}

function worldRow(w, periods, moon) {
  const hab = isHabitable(w.typ);
  return el('div', { class: `world ${moon ? 'moon' : 'planet'}`, 'data-name': w.display_name || w.name,
                     'data-type': worldType(w.typ) },
    el('b', null, w.display_name || w.name), ' ',
    el('span', { class: hab ? 'type hab' : 'type' }, worldType(w.typ)),
    hab ? el('span', { class: 'hab', title: 'habitable type' }, ' ◯') : null,
    el('div', { class: 'facts' }, worldFacts(w, periods[w.display_name], moon)));
}

// What "nearest ..." finds: the words shown and the question's parameters.
export const NEAREST = [
  ['black hole', { kind: 'black hole' }], ['pulsar', { kind: 'pulsar' }], ['quasar', { kind: 'quasar' }],
  ['nebula', { kind: 'nebula' }], ['white dwarf', { kind: 'white dwarf' }], ['giant star', { kind: 'giant' }],
  ['supergiant', { kind: 'supergiant' }], ['hypergiant', { kind: 'hypergiant' }],
  ['habitable world', { habitable: 'true' }], ['world with life', { life: 'true' }],
  ['double star', { stars: 2 }], ['triple star', { stars: 3 }],
];

// "Nearest [what] Find": ask(code, index, out) answers into out.
function nearestForm(code, ask) {
  const pick = el('select', { name: 'what', 'aria-label': 'What to find' },
    ...NEAREST.map(([words], i) => el('option', { value: String(i) }, words)));
  const out = el('div', { id: 'nearest-out' });
  const form = el('form', { id: 'nearest-form' }, 'Nearest ', pick, ' ', el('button', { type: 'submit' }, 'Find'), out);
  form.addEventListener('submit', ev => { ev.preventDefault(); ask(code, +pick.value, out); });
  return form;
}

// Fills box with the system; returns the orbit view (to stop it later).
export function showSystem(box, sys, objs, actions) {
  box.replaceChildren();
  const s = sys.star;
  const pos = sys.pos.map(v => v / LY_UNITS);
  box.append(
    el('h2', { id: 'sys-code' }, sys.name),
    el('p', { class: 'hint' },
       `x ${num(pos[0], 2)}, y ${num(pos[1], 2)}, z ${num(pos[2], 2)} ly · sector `,
       el('a', { class: 'code', href: '#', onclick: ev => { ev.preventDefault(); actions.sector(sys.node); } }, sys.node)),
    el('p', null,
       el('button', { type: 'button', onclick: () => actions.near(sys.name) }, 'Near this'), ' ',
       el('button', { type: 'button', onclick: () => actions.route(sys.name) }, 'Route from here'), ' ',
       el('button', { type: 'button', id: 'open-space', title: 'The systems round it in space',
                      onclick: () => actions.space(sys.name) }, '3D view')),
    nearestForm(sys.name, actions.nearest));

  const stars = el('tbody');
  for (let i = 0; i < s.nstars; i++) {
    const cls = starClass(s.kind[i], s.digit[i]);
    stars.append(el('tr', null,
      el('td', null, el('span', { style: `color:${classColour(cls)}` }, '●'), ' ', cls),
      el('td', { class: 'what' }, (s.description || [])[i] || ''),
      el('td', { class: 'n' }, num(s.mass[i], 3)),
      el('td', { class: 'n' }, num(s.lum[i], 4)),
      el('td', { class: 'n' }, i ? `${num(s.sep[i - 1] / 10, 1)} AU` : '')));
  }
  box.append(el('h3', null, s.nstars === 1 ? 'Star' : `${s.nstars} stars`),
    el('table', { id: 'stars' },
      el('thead', null, el('tr', null, el('th', null, 'class'), el('th', null, 'what'), el('th', { class: 'n' }, 'mass (Sun)'),
        el('th', { class: 'n' }, 'luminosity'), el('th', { class: 'n' }, 'from primary'))),
      stars));

  const canvas = el('canvas', { id: 'orbits' });
  const clock = el('span', { id: 'orbit-clock' });
  let view = null;
  const tool = (label, title, fn) => el('button', { type: 'button', title, onclick: () => view && fn(view) }, label);
  const pauseBtn = tool('❚❚', 'Pause or run', v => { pauseBtn.textContent = v.pause() ? '❚❚' : '▶'; });
  box.append(el('h3', null, 'Orbits'), canvas,
    el('div', { class: 'orbit-tools' },
      tool('«', 'Slower', v => v.slower()), pauseBtn, tool('»', 'Faster', v => v.faster()),
      tool('−', 'Zoom out', v => v.zoom(0.5)), tool('+', 'Zoom in', v => v.zoom(2)),
      tool('⟲', 'Whole system', v => v.reset()), clock),
    el('p', { class: 'hint orbit-hint' }, 'Click a body to follow it; drag to pan.'));

  const periods = {};
  const colours = {};
  for (const o of objs) if (o.period) periods[o.name] = o.period;
  const worlds = el('div', { id: 'worlds' });
  for (const p of sys.planets) {
    if (p.display_name && isHabitable(p.typ)) colours[p.display_name] = '#6fe39a';
    worlds.append(worldRow(p, periods, false));
    for (const m of p.moons || []) worlds.append(worldRow(m, periods, true));
  }
  const moons = sys.pmcnt - sys.plncnt;
  box.append(el('h3', null, `${sys.plncnt} planets and belts, ${moons} moons and rings`), worlds);
  view = orbitView(canvas, objs, colours, clock);
  return view;
}
