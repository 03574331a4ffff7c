// app.js - the explorer: wires the map, the search box, the panel's three
// tabs (system, near, route), the URL (every view is a link; back and
// forward replay it) and the keys.

/* global L */
import { apiGet, errorText } from './api.js';
import { makeMap, prefetch, systemMarkers, toLatLng, TILES } from './mapview.js';
import { showSystem, el } from './panel.js';
import { starClass } from './words.js';

const LY = 500;  // galaxy units to the light year
const SYSTEM_ZOOM = 12;
const $ = id => document.getElementById(id);

const ui = {
  panel: $('panel'), message: $('message'), q: $('q'), pointer: $('pointer'),
  tabs: { system: $('tab-system'), near: $('tab-near'), route: $('tab-route') },
  system: $('system-body'), nearForm: $('near-form'), nearOut: $('near-out'),
  routeForm: $('route-form'), routeOut: $('route-out'),
};

const map = makeMap($('map'), (x, y) => {
  ui.pointer.textContent = `x ${x.toFixed(2)} ly, y ${y.toFixed(2)} ly`;
});

// What the page shows; the URL is written from it and read back into it.
const state = { tab: '', sys: '', near: null, route: null };
const loaded = { sys: '', near: '', route: '' };
const layers = { sys: null, sector: null, near: null, route: null };
let orbit = null;

// --- messages -------------------------------------------------------------

let msgTimer = 0;
function say(text, info) {
  clearTimeout(msgTimer);
  ui.message.textContent = text;
  ui.message.className = info ? 'info' : '';
  ui.message.hidden = false;
  msgTimer = setTimeout(() => { ui.message.hidden = true; }, info ? 4000 : 12000);
}
ui.message.addEventListener('click', () => { ui.message.hidden = true; });
const hush = () => { ui.message.hidden = true; };
const busy = text => el('p', { class: 'hint busy' }, el('span', { class: 'spin' }), text);
const failure = e => el('p', { class: 'error', role: 'alert' }, errorText(e));

// --- the URL ----------------------------------------------------------------

function urlOf() {
  const p = new URLSearchParams();
  const c = map.getCenter();
  p.set('z', String(map.getZoom()));
  p.set('x', c.lng.toFixed(3));
  p.set('y', c.lat.toFixed(3));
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
  return '#' + p.toString();
}

function save(push) {
  const url = urlOf();
  if (url === location.hash) return;
  if (push) history.pushState(null, '', url); else history.replaceState(null, '', url);
}

function readUrl() {
  const p = new URLSearchParams(location.hash.slice(1));
  const num = (k, d) => (p.has(k) && isFinite(+p.get(k)) ? +p.get(k) : d);
  return {
    z: num('z', null), x: num('x', null), y: num('y', null),
    sys: p.get('sys') || '', tab: p.get('tab') || '',
    near: p.get('nc') ? { code: p.get('nc'), radius: num('nr', 10), habitable: p.get('nh') === '1',
                          life: p.get('nl') === '1', type: p.get('nt') || '', star: p.get('ns') || '' } : null,
    route: p.get('rf') ? { from: p.get('rf'), to: p.get('rt') || '', jump: num('rj', 3) } : null,
  };
}

const nearKey = n => (n ? JSON.stringify(n) : '');
const routeKey = r => (r ? JSON.stringify(r) : '');

// Brings the page to what the URL says (at start and on back/forward).
function applyUrl() {
  const u = readUrl();
  // The state first: moving the map writes the URL from it.
  state.tab = u.tab;
  state.sys = u.sys;
  state.near = u.near;
  state.route = u.route;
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
}

// --- tabs -------------------------------------------------------------------

function showTab(tab) {
  ui.panel.hidden = !tab;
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

// --- one system ---------------------------------------------------------------

function clearSystem() {
  if (orbit) { orbit.stop(); orbit = null; }
  if (layers.sys) { layers.sys.remove(); layers.sys = null; }
  ui.system.replaceChildren(el('p', { class: 'hint' }, 'Search a code or click a system on the map.'));
  loaded.sys = '';
}

// Puts a place in the middle of the map left uncovered by the panel.
function centreOn(latlng, zoom) {
  const shift = ui.panel.hidden ? 0 : ui.panel.offsetWidth / 2;
  const p = map.project(latlng, zoom).add([shift, 0]);
  map.setView(map.unproject(p, zoom), zoom, { animate: false });
}

// Shows the system in the panel and on the map; fly moves the map to it.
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
    });
    const x = sys.pos[0] / LY, y = sys.pos[1] / LY;
    if (layers.sys) layers.sys.remove();
    layers.sys = L.layerGroup([
      L.circleMarker(toLatLng(x, y), { radius: 11, color: '#ffd27a', weight: 2, fill: false, className: 'open-system' }),
    ]).addTo(map);
    if (fly) {
      centreOn(toLatLng(x, y), Math.max(map.getZoom(), SYSTEM_ZOOM));
      save(false);
    }
  } catch (e) {
    if (loaded.sys !== code) return;
    ui.system.replaceChildren(failure(e));
    say(errorText(e));
  }
}

function openSystem(code, fly = true) {
  state.sys = code;
  state.tab = 'system';
  showTab('system');
  save(true);
  return loadSystem(code, fly);
}

function clearSector() {
  if (layers.sector) { layers.sector.remove(); layers.sector = null; }
}

// The systems of a sector node as small markers; the map shows the node.
async function showSector(node) {
  try {
    const s = await apiGet(`sector/${encodeURIComponent(node)}`);
    const h = s.size / 2 / LY, cx = s.centre[0] / LY, cy = s.centre[1] / LY;
    if (layers.sector) layers.sector.remove();
    const list = s.systems.map(m => ({ code: m.name, x: m.pos[0] / LY, y: m.pos[1] / LY,
      cls: starClass(m.star.kind[0], m.star.digit[0]), text: `${m.name} ${starClass(m.star.kind[0], m.star.digit[0])}` }));
    layers.sector = L.layerGroup([
      L.rectangle([toLatLng(cx - h, cy - h), toLatLng(cx + h, cy + h)], { color: '#5a6694', weight: 1, fill: false }),
      systemMarkers(list, { radius: 4, color: '#9aa3c0', className: 'sector-system' }, c => openSystem(c, false)),
    ]).addTo(map);
    map.fitBounds([toLatLng(cx - h, cy - h), toLatLng(cx + h, cy + h)], { animate: false });
    say(`Sector ${node}: ${s.syscnt} systems (level ${s.lv}, ${(s.size / LY).toFixed(1)} ly across).`, true);
    save(true);
  } catch (e) {
    say(errorText(e));
  }
}

// --- search -------------------------------------------------------------------

async function search(text) {
  const q = text.trim();
  if (!q) return;
  hush();
  try {
    const r = await apiGet('lookup', { q });
    const code = r.code || r.name;
    if (code) { ui.q.value = code; await openSystem(code); return; }
    suggest(q, r.suggestions || r.did_you_mean || []);
  } catch (e) {
    const list = e.body && (e.body.suggestions || e.body.did_you_mean);
    if (list && list.length) suggest(q, list, e); else say(errorText(e));
  }
}

function suggest(q, list, e) {
  state.tab = 'system';
  showTab('system');
  const items = list.map(s => (typeof s === 'string' ? s : s.code || s.name));
  ui.system.replaceChildren(
    el('p', { class: 'error', role: 'alert' }, e ? errorText(e) : `No system is called “${q}”.`),
    items.length ? el('p', null, 'Did you mean: ', ...items.flatMap((c, i) => [
      i ? ', ' : '', el('a', { class: 'code suggestion', href: '#', onclick: ev => { ev.preventDefault(); ui.q.value = c; openSystem(c); } }, c)])) : null);
}

$('search').addEventListener('submit', ev => { ev.preventDefault(); search(ui.q.value); });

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

function clearNear() {
  if (layers.near) { layers.near.remove(); layers.near = null; }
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
  ui.nearOut.replaceChildren(busy(`Searching within ${n.radius} ly of ${n.code} …`));
  try {
    const r = await apiGet(`near/${encodeURIComponent(n.code)}`, {
      radius: n.radius, habitable: n.habitable ? 'true' : '', life: n.life ? 'true' : '',
      type: n.type, star: n.star });
    if (loaded.near !== key) return;
    const cx = r.pos[0] / LY, cy = r.pos[1] / LY;
    const rows = r.systems.map(s => el('tr', { class: 'pick near-row', 'data-code': s.code,
        onclick: () => openSystem(s.code) },
      el('td', { class: 'n' }, s.distance.toFixed(3)),
      el('td', null, el('a', { class: 'code', href: '#', onclick: ev => ev.preventDefault() }, s.code)),
      el('td', { class: 'n' }, String(s.stars)),
      el('td', null, (s.worlds || []).join(', '))));
    ui.nearOut.replaceChildren(
      el('p', { id: 'near-count' }, `${r.systems.length} systems within ${r.radius} ly of ${r.code}`),
      el('table', { id: 'near-list' },
        el('thead', null, el('tr', null, el('th', { class: 'n' }, 'ly'), el('th', null, 'code'),
          el('th', { class: 'n' }, 'stars'), el('th', null, n.habitable || n.life || n.type || n.star ? 'worlds' : ''))),
        el('tbody', null, ...rows)));
    if (layers.near) layers.near.remove();
    const list = r.systems.map(s => ({ code: s.code, x: s.pos[0] / LY, y: s.pos[1] / LY,
      text: `${s.code} · ${s.distance.toFixed(2)} ly${s.worlds ? ' · ' + s.worlds.join(', ') : ''}` }));
    layers.near = L.layerGroup([
      L.circle(toLatLng(cx, cy), { radius: +r.radius, color: '#6fe39a', weight: 1, fill: false, dashArray: '4 4' }),
      systemMarkers(list, { radius: 5, color: '#6fe39a', className: 'near-match' }, c => openSystem(c, false)),
    ]).addTo(map);
    map.fitBounds(L.latLngBounds([toLatLng(cx - r.radius, cy - r.radius), toLatLng(cx + +r.radius, cy + +r.radius)]),
                  { animate: false, paddingBottomRight: [ui.panel.hidden ? 0 : 420, 0] });
    save(false);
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

function clearRoute() {
  if (layers.route) { layers.route.remove(); layers.route = null; }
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
  ui.routeOut.replaceChildren(busy(`Planning ${r.from} → ${r.to} in jumps of ${r.jump} ly …`));
  try {
    const ans = await apiGet('route', { from: r.from, to: r.to, jump: r.jump }, 120000);
    const pos = await stopPositions(ans.stops);
    if (loaded.route !== key) return;
    const total = ans.stops.length ? ans.stops[ans.stops.length - 1].total : 0;
    ui.routeOut.replaceChildren(
      el('p', { id: 'route-summary' }, `${ans.stops.length - 1} jumps, ${total.toFixed(2)} ly`),
      el('table', { id: 'route-list' },
        el('thead', null, el('tr', null, el('th', null, '#'), el('th', null, 'code'),
          el('th', { class: 'n' }, 'jump ly'), el('th', { class: 'n' }, 'total ly'))),
        el('tbody', null, ...ans.stops.map((s, i) => el('tr', { class: 'pick route-row', 'data-code': s.code,
            onclick: () => openSystem(s.code, false) },
          el('td', null, String(i)),
          el('td', null, el('a', { class: 'code', href: '#', onclick: ev => ev.preventDefault() }, s.code)),
          el('td', { class: 'n' }, s.jump.toFixed(3)),
          el('td', { class: 'n' }, s.total.toFixed(3)))))));
    if (layers.route) layers.route.remove();
    const pts = pos.map(p => toLatLng(p[0] / LY, p[1] / LY));
    layers.route = L.layerGroup([
      L.polyline(pts, { color: '#ff9f43', weight: 3, className: 'route-line' }),
      systemMarkers(ans.stops.map((s, i) => ({ code: s.code, x: pos[i][0] / LY, y: pos[i][1] / LY,
        text: `${i}. ${s.code} · ${s.jump.toFixed(2)} ly` })),
        { radius: 5, color: '#ff9f43', fill: '#ffd27a', className: 'route-stop' }, c => openSystem(c, false)),
    ]).addTo(map);
    map.fitBounds(L.latLngBounds(pts).pad(0.3), { animate: false, maxZoom: TILES.maxNative,
      paddingBottomRight: [ui.panel.hidden ? 0 : 420, 0] });
    save(false);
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

// --- keys, history, start ------------------------------------------------------

document.addEventListener('keydown', ev => {
  const typing = ev.target.matches && ev.target.matches('input, select, textarea');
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
});

map.on('moveend', () => save(false));
window.addEventListener('popstate', applyUrl);
window.addEventListener('hashchange', applyUrl);

// Tiles that fail: tell whether the server is gone.
let tileCheck = 0;
map.on('tileerror', () => {
  if (tileCheck) return;
  tileCheck = setTimeout(async () => {
    try { await apiGet('openapi.json', null, 5000); say('Some map tiles could not be drawn.'); }
    catch (e) { say(errorText(e)); }
    setTimeout(() => { tileCheck = 0; }, 10000);
  }, 300);
});

applyUrl();
if (!location.hash) save(false);
window.kesh = { map, state, prefetch, ready: true };
