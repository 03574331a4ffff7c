// orbits.js - the animated orbit view of one system on a canvas, seen from
// above its plane (x right, y up). Positions come from each object's orbit
// elements at the server's time by Kepler's equation, so the picture at the
// start is the objects' positions as the server gives them.

const TAU = 2 * Math.PI;

// Position of a body on its orbit relative to its parent, at mean anomaly m.
export function keplerPos(orb, m) {
  const e = orb.ecc;
  let E = m;
  for (let i = 0; i < 30; i++) {
    const d = (E - e * Math.sin(E) - m) / (1 - e * Math.cos(E));
    E -= d;
    if (Math.abs(d) < 1e-12) break;
  }
  const a = orb.semi_major;
  const x = a * (Math.cos(E) - e), y = a * Math.sqrt(1 - e * e) * Math.sin(E);
  const cw = Math.cos(orb.arg_peri), sw = Math.sin(orb.arg_peri);
  const cn = Math.cos(orb.asc_node), sn = Math.sin(orb.asc_node);
  const ci = Math.cos(orb.incl);
  return [(cn * cw - sn * sw * ci) * x + (-cn * sw - sn * cw * ci) * y,
          (sn * cw + cn * sw * ci) * x + (-sn * sw + cn * cw * ci) * y];
}

// Positions of every object dt seconds after the server's time.
function placeAll(objs, dt) {
  const out = new Array(objs.length);
  for (const o of objs) {
    if (o.parent < 0 || !o.orb) { out[o.index] = [0, 0]; continue; }
    const p = out[o.parent] || [0, 0];
    const m = o.orb.mean_anom + (o.period > 0 ? TAU * dt / o.period : 0);
    const r = keplerPos(o.orb, m);
    out[o.index] = [p[0] + r[0], p[1] + r[1]];
  }
  return out;
}

function fmtTime(s) {
  const d = s / 86400;
  if (Math.abs(d) < 1) return `${(s / 3600).toFixed(1)} h`;
  if (Math.abs(d) < 3650) return `${d.toFixed(1)} days`;
  return `${(d / 365.25).toFixed(1)} years`;
}

const AU = 149597870691;

// Draws objs (the objects endpoint's array: stars, companions among them,
// planets and moons) into canvas and animates them. colours: display name
// -> CSS colour. A click on a body follows it (a click on nothing stops).
// Returns { stop, faster, slower, zoom(f), pause(), reset(), follow(i) };
// the caller stops it when the panel changes.
export function orbitView(canvas, objs, colours, label) {
  const st = { dt: 0, rate: 1, scale: 1, cx: 0, cy: 0, running: true, last: 0, raf: 0, follow: -1 };
  const planets = objs.filter(o => o.kind === 1);
  // Time: the innermost planet goes round in about 20 s of the view.
  const periods = planets.map(o => o.period).filter(p => p > 0);
  st.rate = periods.length ? Math.min(...periods) / 20 : 86400;
  // Scale: the whole system fills the view: the farthest apoapsis of any
  // body round the primary (companion stars too; a moon's reach added to
  // its planet's).
  let reach = 0;
  const far = new Array(objs.length).fill(0);
  for (const o of objs) {
    if (!o.orb || o.parent < 0) continue;
    far[o.index] = (o.parent > 0 ? far[o.parent] : 0) + o.orb.semi_major * (1 + o.orb.ecc);
    reach = Math.max(reach, far[o.index]);
  }
  if (!(reach > 0)) reach = AU;
  const dpr = window.devicePixelRatio || 1;

  function size() {
    const w = canvas.clientWidth || 400, h = canvas.clientHeight || 300;
    if (canvas.width !== Math.round(w * dpr)) canvas.width = Math.round(w * dpr);
    if (canvas.height !== Math.round(h * dpr)) canvas.height = Math.round(h * dpr);
    return [w, h];
  }
  const [w0, h0] = size();
  st.base = 0.45 * Math.min(w0, h0) / reach;

  function draw() {
    const [w, h] = size();
    const ctx = canvas.getContext('2d');
    ctx.setTransform(dpr, 0, 0, dpr, 0, 0);
    ctx.fillStyle = '#000';
    ctx.fillRect(0, 0, w, h);
    const k = st.base * st.scale;
    const pos = placeAll(objs, st.dt);
    if (st.follow >= 0 && pos[st.follow]) [st.cx, st.cy] = pos[st.follow];
    const sx = x => w / 2 + (x - st.cx) * k, sy = y => h / 2 - (y - st.cy) * k;
    // Orbits: the ellipse round the parent's present place.
    ctx.lineWidth = 1;
    for (const o of objs) {
      if (!o.orb || o.parent < 0) continue;
      const a = o.orb.semi_major * k;
      if (o.kind === 2 && a < 3) continue;
      const p = pos[o.parent];
      ctx.strokeStyle = o.kind === 0 ? 'rgba(255,210,122,.35)' : o.kind === 1 ? 'rgba(120,150,220,.45)' : 'rgba(120,130,160,.3)';
      ctx.beginPath();
      for (let i = 0; i <= 96; i++) {
        const r = keplerPos(o.orb, TAU * i / 96);
        const X = sx(p[0] + r[0]), Y = sy(p[1] + r[1]);
        if (i) ctx.lineTo(X, Y); else ctx.moveTo(X, Y);
      }
      ctx.stroke();
    }
    const labels = [];
    // Bodies, then their names where they overlap no other.
    ctx.font = '11px "DejaVu Sans Mono", ui-monospace, monospace';  // names hold codes: O and 0 apart
    st.drawn = [];
    for (const o of objs) {
      const X = sx(pos[o.index][0]), Y = sy(pos[o.index][1]);
      if (X < -20 || Y < -20 || X > w + 20 || Y > h + 20) continue;
      let r;
      if (o.kind === 0) { ctx.fillStyle = '#ffe9a8'; r = 6; }
      else if (o.kind === 1) { ctx.fillStyle = colours[o.name] || '#8fb4ff'; r = 3.5; }
      else {
        if (o.orb && o.orb.semi_major * k < 3) continue;
        ctx.fillStyle = colours[o.name] || '#9aa3b8'; r = 2;
      }
      ctx.beginPath();
      ctx.arc(X, Y, r, 0, TAU);
      ctx.fill();
      st.drawn.push([o.index, X, Y]);
      if (o.index === st.follow) {
        ctx.strokeStyle = '#ffd27a';
        ctx.beginPath(); ctx.arc(X, Y, r + 4, 0, TAU); ctx.stroke();
      }
      if (o.kind === 1 || (o.kind === 2 && st.scale >= 8) || (o.kind === 0 && o.parent >= 0)) labels.push([o.name, X, Y, r]);
    }
    const taken = [];
    ctx.fillStyle = '#c7cff0';
    for (const [text, X, Y, r] of labels) {
      const tw = ctx.measureText(text).width;
      const spots = [[X + r + 3, Y - r - 1], [X - r - 3 - tw, Y - r - 1], [X + r + 3, Y + r + 11], [X - r - 3 - tw, Y + r + 11]];
      const spot = spots.find(([x, y]) => !taken.some(b => x < b[2] && x + tw > b[0] && y - 10 < b[3] && y > b[1]));
      if (!spot) continue;
      taken.push([spot[0], spot[1] - 10, spot[0] + tw, spot[1]]);
      ctx.fillText(text, spot[0], spot[1]);
    }
    // Scale bar in AU.
    const target = 80 / k / AU;
    const p10 = Math.pow(10, Math.floor(Math.log10(target)));
    const step = [1, 2, 5, 10].map(f => f * p10).find(v => v >= target) || p10;
    const bar = step * AU * k;
    ctx.strokeStyle = '#c7cff0';
    ctx.beginPath(); ctx.moveTo(10, h - 12); ctx.lineTo(10 + bar, h - 12); ctx.stroke();
    ctx.fillStyle = '#c7cff0';
    ctx.fillText(`${+step.toPrecision(3)} AU`, 10, h - 16);
    if (label) label.textContent = `+${fmtTime(st.dt)}  (×${Math.round(st.rate).toLocaleString('en')})`;
  }

  function frame(t) {
    if (st.last && st.running) st.dt += (t - st.last) / 1000 * st.rate;
    st.last = t;
    draw();
    st.raf = requestAnimationFrame(frame);
  }
  st.raf = requestAnimationFrame(frame);

  // Mouse: wheel zooms about the centre, drag pans.
  const wheel = ev => { ev.preventDefault(); st.scale *= ev.deltaY < 0 ? 1.25 : 0.8; };
  let drag = null;
  const down = ev => { drag = [ev.clientX, ev.clientY, st.cx, st.cy, false]; canvas.setPointerCapture(ev.pointerId); };
  const move = ev => {
    if (!drag) return;
    if (Math.abs(ev.clientX - drag[0]) + Math.abs(ev.clientY - drag[1]) > 3) { drag[4] = true; st.follow = -1; }
    if (!drag[4]) return;
    const k = st.base * st.scale;
    st.cx = drag[2] - (ev.clientX - drag[0]) / k;
    st.cy = drag[3] + (ev.clientY - drag[1]) / k;
  };
  // A click (no drag) on a body follows it; on nothing, stops following.
  const up = ev => {
    if (drag && !drag[4]) {
      const b = canvas.getBoundingClientRect(), x = ev.clientX - b.left, y = ev.clientY - b.top;
      const hit = (st.drawn || []).find(([, X, Y]) => (X - x) ** 2 + (Y - y) ** 2 <= 64);
      st.follow = hit ? hit[0] : -1;
    }
    drag = null;
  };
  canvas.addEventListener('wheel', wheel, { passive: false });
  canvas.addEventListener('pointerdown', down);
  canvas.addEventListener('pointermove', move);
  canvas.addEventListener('pointerup', up);
  draw();

  return {
    faster() { st.rate *= 2; },
    slower() { st.rate /= 2; },
    pause() { st.running = !st.running; return st.running; },
    zoom(f) { st.scale *= f; },
    reset() { st.scale = 1; st.cx = 0; st.cy = 0; st.follow = -1; },
    follow(index) { st.follow = index; },
    stop() {
      cancelAnimationFrame(st.raf);
      canvas.removeEventListener('wheel', wheel);
      canvas.removeEventListener('pointerdown', down);
      canvas.removeEventListener('pointermove', move);
      canvas.removeEventListener('pointerup', up);
    },
  };
}
