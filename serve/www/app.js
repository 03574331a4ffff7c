// app.js - the explorer: wires the map, its slab, the search box, the
// panel's three tabs (system, near, route), the URL (every view is a link;
// back and forward replay it) and the keys.

/* global L */
import { apiGet, errorParts, errorText } from './api.js';
import { makeMap, panKey, prefetch, systemMarkers, toLatLng, TILES } from './mapview.js';
import { showSystem, el, NEAREST } from './panel.js';
import { starClass } from './words.js';
import { PointsLayer } from './points.js';
import { tileStars } from './stars.js';
import { SLAB, SPACE, slabControl, legendControl, layersControl } from './controls.js';

const LY = 500;  // galaxy units to the light year
const SYSTEM_ZOOM = 12;
const PAGE = 100;  // rows of a result list shown at a time
const $ = id => document.getElementById(id);

const ui = {
  panel: $('panel'), message: $('message'), q: $('q'), pointer: $('pointer'),
  tabs: { system: $('tab-system'), near: $('tab-near'), route: $('tab-route') },
  system: $('system-body'), readas: $('read-as'), nearForm: $('near-form'), nearOut: $('near-out'),
  routeForm: $('route-form'), routeOut: $('route-out'),
};

// What the page shows; the URL is written from it and read back into it.
const state = { tab: '', sys: '', near: null, route: null, space: null,
                slab: { height: 0, thickness: SLAB.thickness } };
const loaded = { sys: '', near: '', route: '', space: '' };
// The last near and route answers (the 3D view draws them): promises.
const answers = { near: null, route: null };
const layers = { sys: null, sector: null, near: null, route: null };
let orbit = null;
let openZ = null;  // the open system's height, light years
let slabFollows = false;  // a link named a system but no slab: centre it on the system

const slabQuery = () => {
  const s = state.slab;
  if (s.height === 0 && s.thickness === SLAB.thickness) return '';
  return `?height=${s.height}&thickness=${s.thickness}`;
};
const inSlab = z => Math.abs(z - state.slab.height) <= state.slab.thickness / 2;
const zText = z => `z ${z >= 0 ? '+' : ''}${z.toFixed(1)} ly${inSlab(z) ? '' : ' (outside the slab)'}`;

// The map is made at the view and slab the address names, so that its
// first tiles are those of that view (the page's head asked for them).
const first = readUrl();
Object.assign(state.slab, slabOf(first));
const map = makeMap($('map'), (x, y) => {
  ui.pointer.textContent = `x ${x.toFixed(2)} ly, y ${y.toFixed(2)} ly`;
}, slabQuery, first.z !== null && first.x !== null && first.y !== null ? { x: first.x, y: first.y, z: first.z } : null);
const stars = tileStars(map, slabQuery, () => probe());
const slabUi = slabControl(map, state.slab, () => { slabChanged(); save(true); });
legendControl(map);
const shownLayers = layersControl(map, name => {
  if (name === 'near') { state.near = null; clearNear(); }
  else if (name === 'route') { state.route = null; clearRoute(); }
  else if (name === 'sector') clearSector();
  save(true);
});

// The slab moved or widened: new tiles, the marks faded or not.
function slabChanged() {
  slabUi.show();
  map.retile();
  stars.refresh();
  for (const l of [layers.near, layers.route]) if (l) l.redraw();
  markOpen();
}

// --- messages -------------------------------------------------------------

let msgTimer = 0;
function say(text, info, stay) {
  clearTimeout(msgTimer);
  ui.message.textContent = text;
  ui.message.className = info ? 'info' : '';
  ui.message.hidden = false;
  if (!stay) msgTimer = setTimeout(() => { ui.message.hidden = true; }, info ? 4000 : 12000);
}
ui.message.addEventListener('click', () => { ui.message.hidden = true; });
const hush = () => { ui.message.hidden = true; };
const busy = text => el('p', { class: 'hint busy' }, el('span', { class: 'spin' }), text);
const failure = e => {
  const p = errorParts(e);
  return el('div', { class: 'error', role: 'alert' }, el('p', { class: 'error-text' }, p.text),
            p.hint ? el('p', { class: 'error-hint' }, p.hint) : null);
};

// --- the URL ----------------------------------------------------------------

function urlOf() {
  const p = new URLSearchParams();
  const c = map.getCenter();
  p.set('z', String(map.getZoom()));
  p.set('x', c.lng.toFixed(3));
  p.set('y', c.lat.toFixed(3));
  p.set('h', String(state.slab.height));
  p.set('t', String(state.slab.thickness));
  if (state.sys) p.set('sys', state.sys);
  if (state.tab) p.set('tab', state.tab);
  const n = state.near;
  if (n) {
    p.set('nc', n.code); p.set('nr', n.radius);
    if (n.habitable) p.set('nh', '1');
    if (n.life) p.set('nl', '1');
    if (n.type) p.set('nt', n.type);
    if (n.star) p.set('ns', n.star);
  }
  const r = state.route;
  if (r) { p.set('rf', r.from); p.set('rt', r.to); p.set('rj', r.jump); }
  const d = state.space;
  if (d) { p.set('d3', d.code); p.set('d3r', d.radius); if (d.with) p.set('d3w', d.with); }
  return '#' + p.toString();
}

function save(push) {
  const url = urlOf();
  if (url === location.hash) return;
  if (push) history.pushState(null, '', url); else history.replaceState(null, '', url);
}

function readUrl() {
  const p = new URLSearchParams(location.hash.slice(1));
  const num = (k, d) => (p.has(k) && p.get(k) !== '' && isFinite(+p.get(k)) ? +p.get(k) : d);
  return {
    z: num('z', null), x: num('x', null), y: num('y', null),
    h: num('h', null), t: num('t', null),
    sys: p.get('sys') || '', tab: p.get('tab') || '',
    near: p.get('nc') ? { code: p.get('nc'), radius: num('nr', 10), habitable: p.get('nh') === '1',
                          life: p.get('nl') === '1', type: p.get('nt') || '', star: p.get('ns') || '' } : null,
    route: p.get('rf') ? { from: p.get('rf'), to: p.get('rt') || '', jump: num('rj', 3) } : null,
    space: p.get('d3') ? { code: p.get('d3'), radius: num('d3r', SPACE.radius), with: p.get('d3w') || '' } : null,
  };
}

// The slab an address names, within its limits (the mid-plane and the
// first thickness when it names none).
function slabOf(u) {
  return { height: u.h === null ? 0 : Math.max(-SLAB.maxHeight, Math.min(SLAB.maxHeight, u.h)),
           thickness: u.t === null ? SLAB.thickness : Math.max(SLAB.min, Math.min(SLAB.max, u.t)) };
}

const nearKey = n => (n ? JSON.stringify(n) : '');
const routeKey = r => (r ? JSON.stringify(r) : '');

// Brings the page to what the URL says (at start and on back/forward): the
// view exactly as saved, results drawn without moving it.
function applyUrl() {
  const u = readUrl();
  // The state first: moving the map writes the URL from it.
  state.tab = u.tab;
  state.sys = u.sys;
  state.near = u.near;
  state.route = u.route;
  state.space = u.space;
  slabFollows = u.h === null && !!u.sys;
  const slab = slabOf(u);
  if (slab.height !== state.slab.height || slab.thickness !== state.slab.thickness) {
    Object.assign(state.slab, slab);
    slabChanged();
  }
  if (u.z !== null && u.x !== null && u.y !== null) map.setView(toLatLng(u.x, u.y), u.z, { animate: false });
  if (u.near) fillNearForm(u.near);
  if (u.route) fillRouteForm(u.route);
  showTab(state.tab);
  if (state.sys !== loaded.sys) {
    if (state.sys) loadSystem(state.sys, false); else clearSystem();
  }
  if (nearKey(state.near) !== loaded.near) {
    if (state.near) runNear(state.near, false); else clearNear();
  }
  if (routeKey(state.route) !== loaded.route) {
    if (state.route) runRoute(state.route, false); else clearRoute();
  }
  if (JSON.stringify(state.space) !== loaded.space) {
    if (state.space) showSpace(state.space, false); else hideSpace();
  }
}

// --- tabs -------------------------------------------------------------------

function showTab(tab) {
  ui.panel.hidden = !tab;
  document.body.classList.toggle('panel-open', !!tab);
  for (const [name, sec] of Object.entries(ui.tabs)) sec.hidden = name !== tab;
  for (const b of document.querySelectorAll('#tabs button')) b.classList.toggle('on', b.dataset.tab === tab);
}

function openTab(tab) {
  state.tab = tab;
  showTab(tab);
  save(true);
}

for (const b of document.querySelectorAll('#tabs button')) {
  b.addEventListener('click', () => openTab(state.tab === b.dataset.tab ? '' : b.dataset.tab));
}
$('close').addEventListener('click', () => openTab(''));

// The width of the map the panel covers (none when it is a sheet below).
const panelCover = () => (ui.panel.hidden || window.innerWidth <= 700 ? 0 : ui.panel.offsetWidth);

// --- one system ---------------------------------------------------------------

function clearSystem() {
  if (orbit) { orbit.stop(); orbit = null; }
  if (layers.sys) { layers.sys.remove(); layers.sys = null; }
  ui.system.replaceChildren(el('p', { class: 'hint' }, 'Search a code or click a star on the map.'));
  ui.readas.replaceChildren();
  loaded.sys = '';
  openZ = null;
}

// Puts a place in the middle of the map left uncovered by the panel.
function centreOn(latlng, zoom) {
  const shift = panelCover() / 2;
  const p = map.project(latlng, zoom).add([shift, 0]);
  map.setView(map.unproject(p, zoom), zoom, { animate: false });
}

// The open system's ring: faded, with its height, when outside the slab.
function markOpen() {
  if (!layers.sys || openZ === null) return;
  const m = layers.sys;
  const inside = inSlab(openZ);
  m.setStyle({ opacity: inside ? 1 : 0.4, dashArray: inside ? null : '3 3' });
  m.setTooltipContent(`${loaded.sys} · ${zText(openZ)}`);
}

// Shows the system in the panel and on the map; fly moves the map (and
// the slab) to it.
async function loadSystem(code, fly) {
  loaded.sys = code;
  if (orbit) { orbit.stop(); orbit = null; }
  ui.system.replaceChildren(busy(`Generating ${code} …`));
  try {
    const [sys, objs] = await Promise.all([apiGet(`system/${encodeURIComponent(code)}`),
                                           apiGet(`objects/${encodeURIComponent(code)}`)]);
    if (loaded.sys !== code) return;  // another system was asked for meanwhile
    const objects = Array.isArray(objs) ? objs : objs.objects;
    orbit = showSystem(ui.system, sys, objects, {
      near: c => { fillNearForm({ code: c }); openTab('near'); },
      route: c => { fillRouteForm({ from: c }); openTab('route'); },
      sector: node => showSector(node),
      space: c => showSpace({ code: c, radius: SPACE.radius, with: '' }, true),
      nearest: findNearest,
    });
    if (space) space.spaceSelect(code);
    const x = sys.pos[0] / LY, y = sys.pos[1] / LY;
    openZ = sys.pos[2] / LY;
    if (layers.sys) layers.sys.remove();
    layers.sys = L.circleMarker(toLatLng(x, y), { radius: 11, color: '#ffd27a', weight: 2, fill: false,
                                                  className: 'open-system', interactive: false })
      .bindTooltip('', { className: 'sys', direction: 'right', offset: [12, 0] }).addTo(map);
    if (fly || slabFollows) {
      slabFollows = false;
      const h = Math.round(openZ * 10) / 10;
      if (h !== state.slab.height) { state.slab.height = h; slabChanged(); }
    }
    if (fly) centreOn(toLatLng(x, y), Math.max(map.getZoom(), SYSTEM_ZOOM));
    save(false);
    markOpen();
  } catch (e) {
    if (loaded.sys !== code) return;
    ui.system.replaceChildren(failure(e));
  }
}

function openSystem(code, fly = true) {
  state.sys = code;
  state.tab = 'system';
  showTab('system');
  ui.readas.replaceChildren();
  save(true);
  return loadSystem(code, fly);
}

function clearSector() {
  if (layers.sector) { layers.sector.remove(); layers.sector = null; }
  shownLayers.set('sector', null);
}

// The systems of a sector node as small markers; the map shows the node.
async function showSector(node) {
  try {
    const s = await apiGet(`sector/${encodeURIComponent(node)}`);
    const h = s.size / 2 / LY, cx = s.centre[0] / LY, cy = s.centre[1] / LY;
    if (layers.sector) layers.sector.remove();
    const list = s.systems.map(m => ({ code: m.name, x: m.pos[0] / LY, y: m.pos[1] / LY,
      cls: starClass(m.star.kind[0], m.star.digit[0]),
      text: `${m.name} · ${starClass(m.star.kind[0], m.star.digit[0])} · ${zText(m.pos[2] / LY)}` }));
    layers.sector = L.layerGroup([
      L.rectangle([toLatLng(cx - h, cy - h), toLatLng(cx + h, cy + h)], { color: '#5a6694', weight: 1, fill: false }),
      systemMarkers(list, { radius: 4, color: '#9aa3c0', className: 'sector-system' }, c => openSystem(c, false)),
    ]).addTo(map);
    map.fitBounds([toLatLng(cx - h, cy - h), toLatLng(cx + h, cy + h)], { animate: false });
    shownLayers.set('sector', el('span', null, 'sector ', el('span', { class: 'code' }, node),
                                 ` (${s.syscnt} systems)`));
    say(`Sector ${node}: ${s.syscnt} systems (level ${s.lv}, ${(s.size / LY).toFixed(1)} ly across).`, true);
    save(true);
  } catch (e) {
    say(errorText(e));
  }
}

// --- search -------------------------------------------------------------------

const WHY = { 'O and 0': 'letter O and digit 0 swapped', case: 'capitals and small letters', node: 'a system of the sector named' };

const codeLink = c => el('a', { class: 'code suggestion', href: '#', 'data-code': c,
  onclick: ev => { ev.preventDefault(); ui.q.value = c; openSystem(c); } }, c);

// The lookup's suggestions as links with their reasons; `also` when the text
// named a system of its own (then they are other systems, not corrections).
function suggestions(list, also) {
  const items = list.map(s => (typeof s === 'string' ? { code: s } : s)).filter(s => s.code);
  if (!items.length) return null;
  return el('p', { class: 'suggestions' }, also ? 'Also a system: ' : 'Did you mean: ', ...items.flatMap((s, i) => [
    i ? ', ' : '', codeLink(s.code), s.why ? el('span', { class: 'hint' }, ` (${WHY[s.why] || s.why})`) : null]),
    also ? '.' : '?');
}

// How the text was read, above the system it opened.
function reading(q, code, list) {
  const kids = [];
  if (code !== q) {
    kids.push(el('p', { class: 'read-as' }, 'Read ', el('span', { class: 'code' }, q), ' as ',
                 el('span', { class: 'code' }, code), '.'));
  }
  const s = suggestions(list, code === q);
  if (s) kids.push(s);
  ui.readas.replaceChildren(...kids);
}

async function search(text) {
  const q = text.trim();
  if (!q) return;
  hush();
  try {
    const r = await apiGet('lookup', { q });
    const list = r.suggestions || [];
    if (r.code) {
      ui.q.value = r.code;
      const opened = openSystem(r.code);
      reading(q, r.code, list);
      await opened;
      return;
    }
    notFound(q, list);
  } catch (e) {
    say(errorText(e));
  }
}

function notFound(q, list) {
  state.tab = 'system';
  showTab('system');
  ui.readas.replaceChildren();
  ui.system.replaceChildren(
    el('div', { class: 'error', role: 'alert' },
      el('p', { class: 'error-text' }, 'No system has the code ', el('span', { class: 'code' }, q), '.'),
      list.length ? null : el('p', { class: 'error-hint' }, 'A system code looks like 2Abcqc3BOx42: a sector, x, and a number.')),
    suggestions(list));
}

$('search').addEventListener('submit', ev => { ev.preventDefault(); search(ui.q.value); });

// --- result lists, a page at a time ---------------------------------------------

// A table of `rows` (each made by row(item, i)) shown PAGE at a time, with
// the count and buttons to the other pages.
function pagedTable(id, head, items, row) {
  const body = el('tbody');
  const info = el('span', { class: 'page-info' });
  const prev = el('button', { type: 'button', class: 'page-prev' }, '‹ previous');
  const next = el('button', { type: 'button', class: 'page-next' }, 'next ›');
  let page = 0;
  const pages = Math.max(1, Math.ceil(items.length / PAGE));
  const show = () => {
    const from = page * PAGE, to = Math.min(items.length, from + PAGE);
    body.replaceChildren(...items.slice(from, to).map((it, i) => row(it, from + i)));
    info.textContent = items.length ? `${(from + 1).toLocaleString('en')}–${to.toLocaleString('en')} of ${items.length.toLocaleString('en')}` : '';
    prev.disabled = page === 0;
    next.disabled = page >= pages - 1;
  };
  prev.addEventListener('click', () => { page = Math.max(0, page - 1); show(); });
  next.addEventListener('click', () => { page = Math.min(pages - 1, page + 1); show(); });
  show();
  const nav = pages > 1 ? el('div', { class: 'pages' }, prev, ' ', info, ' ', next) : null;
  return el('div', null, el('table', { id }, el('thead', null, head), body), nav);
}

// --- near -----------------------------------------------------------------------

function fillNearForm(n) {
  const f = ui.nearForm.elements;
  if (n.code !== undefined) f.code.value = n.code;
  if (n.radius !== undefined) f.radius.value = n.radius;
  if (n.habitable !== undefined) f.habitable.checked = n.habitable;
  if (n.life !== undefined) f.life.checked = n.life;
  if (n.type !== undefined) f.type.value = n.type;
  if (n.star !== undefined) f.star.value = n.star;
}

function dropNearLayer() {
  if (layers.near) { layers.near.remove(); layers.near = null; }
  shownLayers.set('near', null);
}

function clearNear() {
  dropNearLayer();
  ui.nearOut.replaceChildren();
  loaded.near = '';
}

async function runNear(n, push) {
  const key = nearKey(n);
  loaded.near = key;
  state.near = n;
  if (push) save(true);
  hush();
  clearSector();  // the map shows the newest question
  dropNearLayer();  // replaced, not stacked; gone when the question fails
  ui.nearOut.replaceChildren(busy(`Searching within ${n.radius} ly of ${n.code} …`));
  try {
    answers.near = apiGet(`near/${encodeURIComponent(n.code)}`, {
      radius: n.radius, habitable: n.habitable ? 'true' : '', life: n.life ? 'true' : '',
      type: n.type, star: n.star });
    const r = await answers.near;
    if (loaded.near !== key) return;
    const cx = r.pos[0] / LY, cy = r.pos[1] / LY;
    const filtered = n.habitable || n.life || n.type || n.star;
    const points = r.systems.map(s => {
      const z = s.pos[2] / LY;
      return { code: s.code, x: s.pos[0] / LY, y: s.pos[1] / LY, z,
               text: `${s.code} · ${s.distance.toFixed(2)} ly away${s.worlds ? ' · ' + s.worlds.join(', ') : ''}` };
    });
    const count = r.systems.length.toLocaleString('en');
    ui.nearOut.replaceChildren(
      el('p', { id: 'near-count' }, `${count} systems within ${r.radius} ly of `, el('span', { class: 'code' }, r.code), ' ',
        el('button', { type: 'button', class: 'clear-near', onclick: () => { state.near = null; clearNear(); save(true); } }, '✕ clear'), ' ',
        el('button', { type: 'button', class: 'space-near', title: 'The matches in 3D among all systems round them',
          onclick: () => showSpace({ code: r.code, radius: Math.min(SPACE.maxRadius, +r.radius), with: 'near' }, true) }, '3D')),
      pagedTable('near-list',
        el('tr', null, el('th', { class: 'n' }, 'ly'), el('th', null, 'code'),
           el('th', { class: 'n' }, 'stars'), el('th', null, filtered ? 'worlds' : '')),
        r.systems, s => el('tr', { class: 'pick near-row', 'data-code': s.code, onclick: () => openSystem(s.code) },
          el('td', { class: 'n' }, s.distance.toFixed(3)),
          el('td', null, el('a', { class: 'code', href: '#', onclick: ev => ev.preventDefault() }, s.code)),
          el('td', { class: 'n' }, String(s.stars)),
          el('td', null, (s.worlds || []).join(', ')))));
    layers.near = L.layerGroup([
      L.circle(toLatLng(cx, cy), { radius: +r.radius, color: '#6fe39a', weight: 1, fill: false, dashArray: '4 4',
                                   interactive: false, className: 'near-circle' }),
      new PointsLayer(points, { colour: '#6fe39a', radius: 5, inSlab: p => inSlab(p), name: 'near-points' }),
    ]).addTo(map);
    layers.near.points = layers.near.getLayers()[1];
    layers.near.redraw = () => layers.near.points.redraw();
    shownLayers.set('near', el('span', null, `near: ${count} systems`));
    if (push) {
      map.fitBounds(L.latLngBounds([toLatLng(cx - r.radius, cy - r.radius), toLatLng(cx + +r.radius, cy + +r.radius)]),
                    { animate: false, paddingBottomRight: [panelCover(), 0] });
      save(false);
    }
  } catch (e) {
    if (loaded.near !== key) return;
    ui.nearOut.replaceChildren(failure(e));
  }
}

ui.nearForm.addEventListener('submit', ev => {
  ev.preventDefault();
  const f = ui.nearForm.elements;
  runNear({ code: f.code.value.trim(), radius: +f.radius.value || 10, habitable: f.habitable.checked,
            life: f.life.checked, type: f.type.value, star: f.star.value.trim() }, true);
});

// --- route ----------------------------------------------------------------------

function fillRouteForm(r) {
  const f = ui.routeForm.elements;
  if (r.from !== undefined) f.from.value = r.from;
  if (r.to !== undefined) f.to.value = r.to;
  if (r.jump !== undefined) f.jump.value = r.jump;
}

function dropRouteLayer() {
  if (layers.route) { layers.route.remove(); layers.route = null; }
  shownLayers.set('route', null);
}

function clearRoute() {
  dropRouteLayer();
  ui.routeOut.replaceChildren();
  loaded.route = '';
}

// The positions of the stops: from the answer when it has them, else each
// stop's system.
async function stopPositions(stops) {
  return Promise.all(stops.map(async s => {
    if (s.pos) return s.pos;
    const sys = await apiGet(`system/${encodeURIComponent(s.code)}`);
    return sys.pos;
  }));
}

async function runRoute(r, push) {
  const key = routeKey(r);
  loaded.route = key;
  state.route = r;
  if (push) save(true);
  hush();
  clearSector();  // the map shows the newest question
  dropRouteLayer();  // replaced, not stacked; gone when the question fails
  ui.routeOut.replaceChildren(busy(`Planning ${r.from} → ${r.to} in jumps of ${r.jump} ly …`));
  try {
    answers.route = apiGet('route', { from: r.from, to: r.to, jump: r.jump }, 120000)
      .then(async ans => ({ ans, pos: await stopPositions(ans.stops) }));
    const { ans, pos } = await answers.route;
    if (loaded.route !== key) return;
    const total = ans.stops.length ? ans.stops[ans.stops.length - 1].total : 0;
    const jumps = ans.stops.length - 1;
    ui.routeOut.replaceChildren(
      el('p', { id: 'route-summary' }, `${jumps} jumps, ${total.toFixed(2)} ly `,
        el('button', { type: 'button', class: 'clear-route', onclick: () => { state.route = null; clearRoute(); save(true); } }, '✕ clear'), ' ',
        el('button', { type: 'button', class: 'space-route', title: 'The route in 3D among the systems round it',
          onclick: () => showSpace(routeSpace(ans.stops, pos), true) }, '3D')),
      pagedTable('route-list',
        el('tr', null, el('th', null, '#'), el('th', null, 'code'), el('th', { class: 'n' }, 'jump ly'),
           el('th', { class: 'n' }, 'total ly'), el('th', { class: 'n' }, 'z ly')),
        ans.stops, (s, i) => el('tr', { class: 'pick route-row', 'data-code': s.code, onclick: () => openSystem(s.code, false) },
          el('td', null, String(i)),
          el('td', null, el('a', { class: 'code', href: '#', onclick: ev => ev.preventDefault() }, s.code)),
          el('td', { class: 'n' }, s.jump.toFixed(3)),
          el('td', { class: 'n' }, s.total.toFixed(3)),
          el('td', { class: 'n' }, (pos[i][2] / LY).toFixed(1)))));
    const points = ans.stops.map((s, i) => {
      const z = pos[i][2] / LY;
      return { code: s.code, x: pos[i][0] / LY, y: pos[i][1] / LY, z,
               text: `${i}. ${s.code} · jump ${s.jump.toFixed(2)} ly` };
    });
    layers.route = new PointsLayer(points, { colour: '#ff9f43', fill: '#ffd27a', radius: 5, line: true,
                                             inSlab: p => inSlab(p), name: 'route-points' }).addTo(map);
    shownLayers.set('route', el('span', null, `route: ${jumps} jumps`));
    if (push) {
      const pts = points.map(p => toLatLng(p.x, p.y));
      map.fitBounds(L.latLngBounds(pts).pad(0.3), { animate: false, maxZoom: TILES.maxNative,
        paddingBottomRight: [panelCover(), 0] });
      save(false);
    }
  } catch (e) {
    if (loaded.route !== key) return;
    ui.routeOut.replaceChildren(failure(e));
  }
}

ui.routeForm.addEventListener('submit', ev => {
  ev.preventDefault();
  const f = ui.routeForm.elements;
  runRoute({ from: f.from.value.trim(), to: f.to.value.trim(), jump: +f.jump.value || 3 }, true);
});

// --- the 3D view ---------------------------------------------------------------

// The 3D view of a route: round the stop nearest its middle, wide enough
// for every stop (up to the server's radius).
function routeSpace(stops, pos) {
  const mid = [0, 1, 2].map(k => (pos[0][k] + pos[pos.length - 1][k]) / 2);
  const d = p => Math.hypot(p[0] - mid[0], p[1] - mid[1], p[2] - mid[2]);
  let c = 0;
  pos.forEach((p, i) => { if (d(p) < d(pos[c])) c = i; });
  const far = Math.max(...pos.map(p => Math.hypot(p[0] - pos[c][0], p[1] - pos[c][1], p[2] - pos[c][2]))) / LY;
  return { code: stops[c].code, radius: Math.min(SPACE.maxRadius, Math.ceil(far + 2)), with: 'route' };
}

// The 3D view's scripts (and three.js after them) are loaded the first time
// it opens, not with the page: the map's first view does not wait for them.
let space = null;  // the module, once loaded
let spaceLoading = null;
function loadSpace() {
  if (!spaceLoading) {
    spaceLoading = import('./space.js').then(m => { space = m; return m; });
    spaceLoading.catch(() => { spaceLoading = null; });  // asked again next time
  }
  return spaceLoading;
}

function hideSpace() {
  if (space) space.closeSpace();
  loaded.space = '';
}

// Opens the 3D view of d = {code, radius, with: '' | 'near' | 'route'}.
async function showSpace(d, push) {
  state.space = d;
  loaded.space = JSON.stringify(d);
  if (push) save(true);
  let route = null, matches = null;
  try {
    if (d.with === 'route' && answers.route) {
      const { ans, pos } = await answers.route;
      route = ans.stops.map((s, i) => ({ code: s.code, pos: pos[i], jump: s.jump }));
    }
    if (d.with === 'near' && answers.near) matches = (await answers.near).systems;
  } catch (e) { /* the route's or near's own tab says why */ }
  try {
    await loadSpace();
  } catch (e) {
    if (loaded.space !== JSON.stringify(d)) return;
    state.space = null;
    loaded.space = '';
    save(false);
    say('The 3D view could not be loaded.\nCheck that kesh-cli serve is still running, then try again.');
    return;
  }
  if (loaded.space !== JSON.stringify(d)) return;
  await space.openSpace({ code: d.code, radius: d.radius, route, matches }, {
    select: c => openSystem(c, false),
    close: () => { state.space = null; hideSpace(); save(true); },
    radius: r => showSpace({ ...d, radius: r }, true),
  });
}

// "Nearest ...": the answer opened (the map flies to it) and said above
// it, or in out that none is within the server's bound.
async function findNearest(code, which, out) {
  const [words, params] = NEAREST[which];
  out.replaceChildren(busy(`Looking for the nearest ${words} …`));
  try {
    const r = await apiGet(`nearest/${encodeURIComponent(code)}`, params, 60000);
    if (!r.systems.length) {
      out.replaceChildren(el('p', { class: 'nearest-none' }, `No ${words} within ${r.radius} ly of ${code}.`));
      return;
    }
    const s = r.systems[0];
    ui.q.value = s.code;
    const opened = openSystem(s.code);
    ui.readas.replaceChildren(el('p', { id: 'nearest-answer', class: 'read-as', 'data-code': s.code },
      `The nearest ${words} to `, codeLink(code), `: `, el('span', { class: 'code' }, s.code), `, ${s.distance.toFixed(2)} ly away.`));
    await opened;
  } catch (e) {
    out.replaceChildren(failure(e));
  }
}

// --- the pointer on the map: one tooltip for whatever is under it ---------------

const tip = L.tooltip({ className: 'sys', direction: 'right', offset: [10, 0] });

// The nearest thing under the pointer: route stops first, then near matches,
// then the stars of the tiles.
function pickAt(cp) {
  for (const l of [layers.route, layers.near && layers.near.points]) {
    const p = l && l.pick(cp);
    if (p) return { ...p, text: `${p.text} · ${zText(p.z)}` };
  }
  const s = stars.pick(cp);
  if (!s) return null;
  return { ...s, text: `${s.code} · ${s.class} · ${s.stars} star${s.stars > 1 ? 's' : ''} · ${zText(s.z)}${s.habitable ? ' · habitable world' : ''}` };
}

map.on('mousemove', ev => {
  const p = pickAt(ev.containerPoint);
  map.getContainer().classList.toggle('on-star', !!p);
  if (!p) { map.closeTooltip(tip); return; }
  // Toward the middle of the part of the map the panel leaves free.
  const left = ev.containerPoint.x > (map.getSize().x - panelCover()) / 2;
  tip.options.direction = left ? 'left' : 'right';
  tip.options.offset = [left ? -10 : 10, 0];
  tip.setLatLng(toLatLng(p.x, p.y)).setContent(p.text);
  if (!map.hasLayer(tip)) map.openTooltip(tip);
});
map.on('mouseout', () => map.closeTooltip(tip));
map.on('click', ev => {
  const p = pickAt(ev.containerPoint);
  if (p) openSystem(p.code, false);
});

// --- keys, history, start ------------------------------------------------------

document.addEventListener('keydown', ev => {
  const typing = ev.target.matches && ev.target.matches('input, select, textarea');
  if (space && space.spaceOpen() && !typing && !ev.ctrlKey && !ev.metaKey && !ev.altKey) {
    if (ev.key === 'Escape') { state.space = null; hideSpace(); save(true); return; }
    if (!(ev.target.closest && ev.target.closest('#panel')) && space.spaceKey(ev)) { ev.preventDefault(); return; }
  }
  if (ev.key === 'Escape') {
    if (typing) ev.target.blur();
    if (!ui.message.hidden) hush();
    else if (state.tab) openTab('');
    return;
  }
  if (typing || ev.ctrlKey || ev.metaKey || ev.altKey) return;
  if (ev.key === '/') { ev.preventDefault(); ui.q.focus(); ui.q.select(); }
  else if (ev.key === '+' || ev.key === '=') { ev.preventDefault(); map.zoomIn(); }
  else if (ev.key === '-' || ev.key === '_') { ev.preventDefault(); map.zoomOut(); }
  else if (ev.target.closest && ev.target.closest('button, a, details')) return;  // their own keys
  else if (panKey(map, ev.key)) ev.preventDefault();
});

map.on('moveend', () => save(false));
window.addEventListener('popstate', applyUrl);
window.addEventListener('hashchange', applyUrl);

// Tiles that fail: ask the server at once whether it is there; while it is
// gone the message stays and the page asks again every few seconds.
let probing = false;
async function probe() {
  if (probing) return;
  probing = true;
  try {
    await apiGet('openapi.json', null, 5000);
    probing = false;
    if (ui.message.dataset.lost) { delete ui.message.dataset.lost; hush(); map.retile(); }
  } catch (e) {
    ui.message.dataset.lost = '1';
    say('The server does not answer.\nThe map and the searches come back when kesh-cli serve runs again.', false, true);
    setTimeout(() => { probing = false; probe(); }, 5000);
  }
}
map.on('tileerror', probe);

applyUrl();
stars.refresh();
if (!location.hash) save(false);
// The 3D view's state (for the tests), an empty one until it first opens.
const noSpace = { box: null, open: null };
window.kesh = { map, state, prefetch, stars, layers, ready: true,
                get space() { return space ? space.spaceState : noSpace; } };
